/*
 * Plays the part of one DSP plug-in for the host: it is built from a parsed manifest, keeps
 * parameters and programs, saves and loads them as chunks, and answers vendor-specific calls. The
 * parameters hold the live values of the current program, while the program list holds the values
 * last stored, so storeLiveValues has to run before the current program changes or the list is
 * written out. Loading goes the other way: a chunk is decoded and its unique id checked, the
 * program list is updated, and applyLiveValues passes the values on to the parameters and their
 * listeners. Vendor answers sit behind a lock, and the counters and flags are atomic.
 */
#include "VexaPluginInstance.h"

#include "VexaHost.h"
#include "VexaPluginParameter.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace
{
// Every count other than 1 becomes stereo; a parsed manifest holds only 1 or 2.
juce::AudioChannelSet channelSetFor (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
} // namespace

// The buses are built from the constructor's argument, not from the manifest member, because the
// base class is constructed before the members. The manifest must hold at least one program with
// one value per parameter, since the first program sets the starting values;
// VexaPluginManifest::parse sees to both.
VexaPluginInstance::VexaPluginInstance (const VexaPluginManifest& pluginManifest,
                                        const juce::PluginDescription& pluginDescription)
    : AudioPluginInstance (BusesProperties()
                               .withInput ("Input", channelSetFor (pluginManifest.numChannels), true)
                               .withOutput ("Output", channelSetFor (pluginManifest.numChannels), true))
    , manifest (pluginManifest)
    , description (pluginDescription)
    , channelQueryAnswer (pluginManifest.vendor.channelQuery)
    , delayCompAnswer (pluginManifest.vendor.delayCompExceeded)
    , preampSupportAnswer (pluginManifest.vendor.preampSupport)
{
    for (const auto& declared : manifest.parameters)
    {
        // The processor takes ownership of the parameter, and the parameters list keeps a plain
        // pointer to it. That pointer has to be taken before the move empties the unique_ptr.
        auto parameter = std::make_unique<VexaPluginParameter> (declared);
        parameters.push_back (parameter.get());
        addHostedParameter (std::move (parameter));
    }

    for (const auto& program : manifest.programs)
        programs.push_back ({ program.name, program.normalizedValues });

    // A plug-in starts in its first program.
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i]->setValue (programs.front().values[i]);

    // The counts are taken from the lists, so the record is filled after both lists are complete.
    effect.uniqueId = manifest.uniqueId;
    effect.version = manifest.getVersionNumber();
    effect.numParameters = (int32_t) parameters.size();
    effect.numPrograms = (int32_t) programs.size();
    effect.initialDelay = manifest.latencySamples;
    effect.owner = this;
    // The same latency goes to the effect record and to the processor; setInitialDelay keeps the
    // two equal later on.
    setLatencySamples (manifest.latencySamples);

    pluginBarAtCreation = VexaHost::readPluginBarSetting();
}

VexaPluginInstance::~VexaPluginInstance() = default;

// The cast gives null for a null pointer as well as for a processor of another type.
VexaPluginInstance* VexaPluginInstance::from (juce::AudioProcessor* processor)
{
    return dynamic_cast<VexaPluginInstance*> (processor);
}

//==============================================================================
juce::Result VexaPluginInstance::checkUniqueId (int32_t found) const
{
    // Shared by both chunk loaders. The ids are turned back into their four characters for the
    // message, so a user can tell which plug-in the data came from.
    if (found == manifest.uniqueId)
        return juce::Result::ok();

    return juce::Result::fail ("the data belongs to the plug-in with unique id \""
                               + VexaPluginManifest::uniqueIdToText (found) + "\", not to \""
                               + VexaPluginManifest::uniqueIdToText (manifest.uniqueId) + "\"");
}

// Copies the parameters' values into the current program's entry, which goes stale as soon as a
// parameter moves. Call it while currentProgram still names the program those values belong to.
void VexaPluginInstance::storeLiveValues()
{
    programs[(size_t) currentProgram].values = getParameterValues();
}

// Sets the parameters without touching the program list. With lists of different length, the
// surplus parameters or values are left alone.
void VexaPluginInstance::applyLiveValues (const std::vector<float>& values)
{
    // Listeners hear of every value that changed, so mirrors of the parameters stay current after a program
    // change or a state load.
    for (size_t i = 0; i < parameters.size() && i < values.size(); ++i)
    {
        auto& parameter = *parameters[i];
        const auto before = parameter.getValue();
        parameter.setValue (values[i]);

        // Compares what the parameter holds before and after, not the requested value, so
        // listeners get the value the parameter really kept and hear nothing when it stayed the
        // same.
        if (parameter.getValue() != before)
            parameter.sendValueChangedMessageToListeners (parameter.getValue());
    }
}

// Decoding and the id check both finish before any member changes, which is why a refused chunk
// leaves the instance as it was.
juce::Result VexaPluginInstance::loadState (const void* data, size_t size)
{
    VexaPluginState::Bank bank;
    auto result = VexaPluginState::decodeBank (data, size, bank);

    if (result.wasOk())
        result = checkUniqueId (bank.uniqueId);

    if (result.failed())
        return result;

    const auto ids = getParameterIds();
    // Brings the current program's entry up to date first. Parameters the chunk does not list then
    // keep their live values instead of falling back to older stored ones.
    storeLiveValues();

    // Only programs present on both sides are loaded: with 8 programs here and 5 in the chunk,
    // programs 5 to 7 keep their names and values.
    for (size_t p = 0; p < programs.size() && p < bank.programs.size(); ++p)
    {
        auto& program = programs[p];
        program.name = bank.programs[p].name;

        // Values are matched by parameter id, not by position, so a chunk with its parameters in
        // another order still loads correctly. The position found in the id list also indexes each
        // program's values, so those two lists must run in parallel.
        for (int i = 0; i < ids.size(); ++i)
            if (const auto found = bank.parameterIds.indexOf (ids[i]); found >= 0)
                program.values[(size_t) i] = parameters[(size_t) i]->quantize (bank.programs[p].values[(size_t) found]);
    }

    // A bank saved at program 5 opens at program 0 when this plug-in has only 4 programs.
    currentProgram = bank.currentProgram < (int) programs.size() ? bank.currentProgram : 0;
    applyLiveValues (programs[(size_t) currentProgram].values);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    return juce::Result::ok();
}

juce::Result VexaPluginInstance::loadProgramState (const void* data, size_t size)
{
    int32_t uniqueId = 0;
    juce::StringArray chunkIds;
    VexaPluginState::Program chunkProgram;
    auto result = VexaPluginState::decodeProgram (data, size, uniqueId, chunkIds, chunkProgram);

    if (result.wasOk())
        result = checkUniqueId (uniqueId);

    if (result.failed())
        return result;

    const auto ids = getParameterIds();
    // Starts from the live values, so a parameter the chunk leaves out stays where it is.
    auto values = getParameterValues();

    for (int i = 0; i < ids.size(); ++i)
        if (const auto found = chunkIds.indexOf (ids[i]); found >= 0)
            values[(size_t) i] = chunkProgram.values[(size_t) found];

    // Only the name goes into the program list here. The values go to the parameters and reach the
    // list at the next storeLiveValues.
    programs[(size_t) currentProgram].name = chunkProgram.name;
    applyLiveValues (values);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    return juce::Result::ok();
}

// Both checks come before the first change, so a refused call leaves the program whole.
juce::Result VexaPluginInstance::setProgramData (int programIndex, const juce::String& name,
                                                 const std::vector<float>& values)
{
    if (! juce::isPositiveAndBelow (programIndex, (int) programs.size()))
        return juce::Result::fail ("the plug-in has no program " + juce::String (programIndex));

    if (values.size() != parameters.size())
        return juce::Result::fail ("the program has " + juce::String ((int) values.size())
                                   + " parameter values, the plug-in " + juce::String ((int) parameters.size()));

    auto& program = programs[(size_t) programIndex];
    program.name = name;

    for (size_t i = 0; i < values.size(); ++i)
        program.values[i] = parameters[i]->quantize (values[i]);

    // The live parameters must follow when the current program is replaced; otherwise the next
    // storeLiveValues would overwrite the new values with the old ones.
    if (programIndex == currentProgram)
    {
        applyLiveValues (program.values);
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    }

    return juce::Result::ok();
}

std::vector<float> VexaPluginInstance::getParameterValues() const
{
    std::vector<float> values;

    for (auto* parameter : parameters)
        values.push_back (parameter->getValue());

    return values;
}

// Runs in the same order as getParameterValues, so entry i of both lists belongs to the same
// parameter; the chunks depend on that.
juce::StringArray VexaPluginInstance::getParameterIds() const
{
    juce::StringArray ids;

    for (auto* parameter : parameters)
        ids.add (parameter->getParameterID());

    return ids;
}

//==============================================================================
juce::pointer_sized_int VexaPluginInstance::vendorSpecific (int32_t index, juce::pointer_sized_int value, void* ptr,
                                                            float)
{
    // Calls may come from any thread, so the lock covers the answers and the kept preamp record
    // for the whole call.
    const juce::ScopedLock lock (answerLock);

    switch (index)
    {
        case VexaVendorCall::query:
        {
            // The expression yields a copy, which the reference keeps alive. A value other than 0
            // or 1 gives an empty answer and so the result 0.
            const auto& answer = value == 0 ? channelQueryAnswer : value == 1 ? delayCompAnswer : std::nullopt;

            if (ptr == nullptr || ! answer.has_value())
                return 0;

            const int32_t word = *answer;
            // Writes exactly four bytes through the untyped pointer; copying bytes asks no
            // alignment of the caller's memory.
            std::memcpy (ptr, &word, sizeof (word));
            return 1;
        }

        case VexaVendorCall::preampSupport:
        {
            if (ptr == nullptr || ! preampSupportAnswer.has_value())
                return 0;

            const int64_t word = *preampSupportAnswer;
            // This answer is eight bytes wide, so the caller's memory must have room for a 64-bit
            // word.
            std::memcpy (ptr, &word, sizeof (word));
            return 1;
        }

        case VexaVendorCall::preampInterface:
        {
            // The interface is taken only when an answer to 'CHSP' is set. Its value does not
            // matter here: an answer of 0 counts as set.
            if (ptr == nullptr || ! preampSupportAnswer.has_value())
                return 0;

            // Only the size field is read before the size is known to cover the whole record.
            int32_t size = 0;
            std::memcpy (&size, ptr, sizeof (size));

            // A record larger than the known one is accepted and its extra bytes are ignored; a
            // shorter one is refused, as copying it would read past its end.
            if (size < (int32_t) sizeof (PreampHostInterface))
                return 0;

            PreampHostInterface record;
            std::memcpy (&record, ptr, sizeof (record));
            preampHost = record;
            return 1;
        }

        case VexaVendorCall::chainChanged:
            lastChainChangeCount = (int) value;
            ++chainChangeNotices;
            return 1;

        default: return 0;
    }
}

// Takes the same path as a call from the host, so the count and the notice are recorded in one
// place.
void VexaPluginInstance::chainChanged (int changeCount)
{
    vendorSpecific (VexaVendorCall::chainChanged, changeCount, nullptr, 0.0f);
}

void VexaPluginInstance::setQueryAnswer (int queryValue, std::optional<int32_t> answer)
{
    const juce::ScopedLock lock (answerLock);

    if (queryValue == 0)
        channelQueryAnswer = answer;
    else if (queryValue == 1)
        delayCompAnswer = answer;
}

void VexaPluginInstance::setEditKnobMode (int mode)
{
    editKnobMode = mode;
}

std::optional<int> VexaPluginInstance::getReceivedEditKnobMode() const
{
    // Reads the atomic once, so the test and the returned value agree even if the mode changes in
    // between. Negative means no mode has been received.
    const int mode = editKnobMode;
    return mode < 0 ? std::nullopt : std::optional<int> (mode);
}

VexaHostTimeInfo* VexaPluginInstance::getHostTimeInfo()
{
    return &VexaHost::getSharedTimeInfo();
}

void VexaPluginInstance::setHostCallback (VexaHostCallback* callback)
{
    hostCallback = callback;
}

// The value and the float are not passed on. The callback gets this instance along with the
// record, so it can tell which plug-in is asking.
juce::pointer_sized_int VexaPluginInstance::callHost (int32_t index, juce::pointer_sized_int, void* ptr, float)
{
    if (hostCallback == nullptr)
        return 0;

    if (index == VexaVendorCall::hostInfo)
        return hostCallback->getHostInfo (*this, ptr);

    if (index == VexaVendorCall::neighbourInfo)
        return hostCallback->getNeighbourInfo (*this, ptr);

    return 0;
}

std::optional<PluginHostInfo> VexaPluginInstance::requestHostInfo()
{
    // The record starts zeroed, so fields the host does not fill read as 0, and it carries its own
    // size for the host to check.
    PluginHostInfo record {};
    record.size = sizeof (record);

    if (callHost (VexaVendorCall::hostInfo, 0, &record, 0.0f) == 0)
        return std::nullopt;

    return record;
}

std::optional<PluginNeighbourInfo> VexaPluginInstance::requestNeighbourInfo()
{
    PluginNeighbourInfo record {};
    record.size = sizeof (record);

    if (callHost (VexaVendorCall::neighbourInfo, 0, &record, 0.0f) == 0)
        return std::nullopt;

    return record;
}

const PreampHostInterface* VexaPluginInstance::getPreampHostInterface() const
{
    const juce::ScopedLock lock (answerLock);
    return preampHost.has_value() ? &*preampHost : nullptr;
}

// A negative delay becomes 0 before it reaches the record and the processor's latency.
void VexaPluginInstance::setInitialDelay (int samples)
{
    effect.initialDelay = juce::jmax (0, samples);
    setLatencySamples (effect.initialDelay);
}

//==============================================================================
const juce::String VexaPluginInstance::getName() const
{
    return manifest.name;
}

// The answers are requested anew at each resume and replace the earlier ones, so a host callback
// has to be set before this call to be asked.
void VexaPluginInstance::prepareToPlay (double, int)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++prepareCount;
    resumed = true;
    lastHostInfo = requestHostInfo();
    lastNeighbourInfo = requestNeighbourInfo();
}

// The host's last answers stay in place until the next resume replaces them.
void VexaPluginInstance::releaseResources()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++releaseCount;
    resumed = false;
}

// Input and output must match, and either mono or stereo is accepted whatever channel count the
// manifest names. A disabled main bus is refused.
bool VexaPluginInstance::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet()
           && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void VexaPluginInstance::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // The unit's DSP does the processing; the buffer passes through as it came.
    ++processCount;
}

double VexaPluginInstance::getTailLengthSeconds() const
{
    return 0.0;
}

bool VexaPluginInstance::acceptsMidi() const
{
    return false;
}

bool VexaPluginInstance::producesMidi() const
{
    return false;
}

// Both reasons for returning null are checked first, so a refused call leaves the knob mode and
// the noted setting alone. The mode goes out before the editor is made, so it is already in place
// when the editor is built.
juce::AudioProcessorEditor* VexaPluginInstance::createEditor()
{
    const auto& makeEditor = VexaHost::getEditorMaker();

    if (! hasEditor() || makeEditor == nullptr)
        return nullptr;

    setEditKnobMode (VexaHost::getEditKnobMode());
    pluginBarAtEditor = VexaHost::readPluginBarSetting();
    return makeEditor (*this, manifest.editorWidth, manifest.editorHeight);
}

bool VexaPluginInstance::hasEditor() const
{
    return manifest.hasEditor();
}

int VexaPluginInstance::getNumPrograms()
{
    return (int) programs.size();
}

int VexaPluginInstance::getCurrentProgram()
{
    return currentProgram;
}

// The order matters: store the old program, switch, then apply the new one. If a parameter of
// program 0 was moved to 0.7, switching to program 1 stores 0.7 in program 0, and switching back
// restores it. Choosing the current program again returns early and keeps unsaved moves.
void VexaPluginInstance::setCurrentProgram (int index)
{
    if (index == currentProgram || ! juce::isPositiveAndBelow (index, (int) programs.size()))
        return;

    storeLiveValues();
    currentProgram = index;
    applyLiveValues (programs[(size_t) index].values);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String VexaPluginInstance::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, (int) programs.size()) ? programs[(size_t) index].name : juce::String();
}

// An index out of range is ignored, and the host is not notified of a new name.
void VexaPluginInstance::changeProgramName (int index, const juce::String& newName)
{
    if (juce::isPositiveAndBelow (index, (int) programs.size()))
        programs[(size_t) index].name = newName;
}

// Storing the live values first puts parameter moves made since the last program change into the
// saved bank.
void VexaPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    JUCE_ASSERT_MESSAGE_THREAD
    storeLiveValues();

    VexaPluginState::Bank bank;
    bank.uniqueId = manifest.uniqueId;
    bank.parameterIds = getParameterIds();
    bank.programs = programs;
    bank.currentProgram = currentProgram;
    destData = VexaPluginState::encodeBank (bank);
}

// A negative size is treated as no data. The message of a successful result is empty, so a good
// load clears the previous error.
void VexaPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    JUCE_ASSERT_MESSAGE_THREAD
    lastStateError = loadState (data, (size_t) juce::jmax (0, sizeInBytes)).getErrorMessage();
}

// Reads the live values straight from the parameters, so the program list needs no update first.
void VexaPluginInstance::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    destData = VexaPluginState::encodeProgram (manifest.uniqueId, getParameterIds(),
                                               { programs[(size_t) currentProgram].name, getParameterValues() });
}

void VexaPluginInstance::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    lastStateError = loadProgramState (data, (size_t) juce::jmax (0, sizeInBytes)).getErrorMessage();
}

// Hands out the description given at creation; later changes to latency or programs do not show in
// it.
void VexaPluginInstance::fillInPluginDescription (juce::PluginDescription& result) const
{
    result = description;
}
