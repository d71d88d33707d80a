/*
 * Exercises a plug-in instance built straight from manifest text, with no bundle on disk. The
 * tests play the host: they send vendor calls, prepare and process, switch programs, store and
 * restore state, and ask for an editor. Calls in the other direction end up in a fake host or in
 * an installed editor maker, which note what they were asked. What the instance keeps to itself,
 * such as counters, the last state error and received records, is read through testAccess. The
 * editor maker and the edit-knob mode belong to VexaHost and are shared by all instances, so the
 * test that changes them has to put them back.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/plugins/VexaHost.h"
#include "platform/plugins/VexaPluginState.h"

#include "VexaPluginFixtures.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The counterpart to the full test manifest: no vendor answers, programs or editor, so it shows
// what happens when a manifest leaves them out.
const char* const bareManifest = R"({ "name": "Vexa Bare", "uniqueId": "QXbr",
    "parameters": [ { "id": "level", "name": "Level", "min": 0, "max": 1 } ] })";

/** A host that fills the host-info record and refuses the neighbour-info request, noting who asked. */
class FakeHost : public VexaHostCallback
{
public:
    // The record arrives as an untyped pointer, so it is copied into a typed struct, filled and
    // copied back. The size is noted before the other fields are set because the asking plug-in
    // wrote it; it goes back unchanged. Returning 1 marks the request as answered.
    juce::pointer_sized_int getHostInfo (juce::AudioPluginInstance& asking, void* record) override
    {
        lastAsking = &asking;
        PluginHostInfo info;
        std::memcpy (&info, record, sizeof (info));
        lastSize = info.size;
        info.version = 1;
        info.unitHardwareId = 32768;
        info.firstSyncChannel = 4;
        info.secondSyncChannel = 5;
        info.marked = 1;
        info.delayCompGroup = -1;
        std::memcpy (record, &info, sizeof (info));
        return 1;
    }

    // Leaves the record untouched and returns 0, so the plug-in must not keep any neighbour info
    // from it.
    juce::pointer_sized_int getNeighbourInfo (juce::AudioPluginInstance& asking, void*) override
    {
        lastAsking = &asking;
        ++neighbourRequests;
        return 0;
    }

    // Stays null until a request arrives, which lets a test show that a call never reached the
    // host.
    juce::AudioPluginInstance* lastAsking = nullptr;
    int64_t lastSize = 0;
    int neighbourRequests = 0;
};

/** Counts parameter notices per parameter index. */
class ParameterCounter : public juce::AudioProcessorListener
{
public:
    // A first notice creates its entry at zero before counting. An index missing from the map was
    // therefore never reported, and comparing the whole map also rules out unexpected notices.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, int> changes;
};

juce::String textOf (VexaPluginInstance& plugin, int index)
{
    return plugin.getParameters()[index]->getCurrentValueAsText();
}

// Takes the normalised value from 0 to 1, not the unit shown to the user. For Level, which runs
// from -60 to 12 dB, 0 means -60 dB and 1 means 12 dB.
void setValue (VexaPluginInstance& plugin, int index, float value)
{
    plugin.getParameters()[index]->setValue (value);
}
} // namespace

TEST (VexaPluginInstance, AnswersTheHostsVendorCallsAsItsManifestSays)
{
    auto plugin = makePlugin();
    auto bare = makePlugin (bareManifest);

    // The answer starts as -5; a query answer fills only its low 32 bits, a 'CHSP' answer all 64.
    const struct
    {
        VexaPluginInstance& plugin;
        int32_t index;
        // For a query this picks the question: 0 asks for channelQuery, which is 7 in the test
        // manifest, 1 asks for delayCompExceeded, which is 0, and 2 matches nothing.
        juce::pointer_sized_int value;
        // Tells whether the call was answered, apart from what the answer was: delayCompExceeded
        // gives result 1 with an answer of 0.
        juce::pointer_sized_int result;
        uint64_t answer;
    } cases[] = {
        { *plugin, VexaVendorCall::query, 0, 1, 0xffffffff00000007u },
        { *plugin, VexaVendorCall::query, 1, 1, 0xffffffff00000000u },
        { *plugin, VexaVendorCall::query, 2, 0, (uint64_t) -5 },
        { *plugin, VexaVendorCall::preampSupport, 0, 1, 2 },
        { *plugin, 0x41424344, 0, 0, (uint64_t) -5 },
        { *bare, VexaVendorCall::query, 0, 0, (uint64_t) -5 },
        { *bare, VexaVendorCall::preampSupport, 0, 0, (uint64_t) -5 },
    };

    for (const auto& c : cases)
    {
        // Reset for each case to 0xfffffffffffffffb. Writing a 32-bit 7 over the low half leaves
        // 0xffffffff00000007, so a write of the wrong width shows up, and a refused call has to
        // leave the whole pattern standing.
        auto answer = (uint64_t) -5;
        EXPECT_EQ (c.plugin.vendorSpecific (c.index, c.value, &answer, 0.0f), c.result) << c.index << "/" << c.value;
        EXPECT_EQ (answer, c.answer) << c.index << "/" << c.value;
    }

    int32_t word = 0;
    // Even an answerable query is refused when there is nowhere to write the answer.
    EXPECT_EQ (plugin->vendorSpecific (VexaVendorCall::query, 0, nullptr, 0.0f), 0);

    // The simulation changes the delay-compensation answer as a plug-in would when its latency outgrows it.
    testAccess (*plugin).setQueryAnswer (1, 1);
    EXPECT_EQ (plugin->vendorSpecific (VexaVendorCall::query, 1, &word, 0.0f), 1);
    EXPECT_EQ (word, 1);
    // Taking the answer away makes the plug-in behave as if its manifest had never given one, so
    // the result drops to 0.
    testAccess (*plugin).setQueryAnswer (0, std::nullopt);
    EXPECT_EQ (plugin->vendorSpecific (VexaVendorCall::query, 0, &word, 0.0f), 0);
}

TEST (VexaPluginInstance, NotesChainChanges)
{
    auto plugin = makePlugin();
    // -1 stands for no notice so far, which keeps it apart from a real count of 0.
    EXPECT_EQ (testAccess (*plugin).getLastChainChangeCount(), -1);

    // One notice comes by direct call and one as a vendor call. Both end in the same place: the
    // last count is 9 and two notices are counted.
    plugin->chainChanged (5);
    EXPECT_EQ (plugin->vendorSpecific (VexaVendorCall::chainChanged, 9, nullptr, 0.0f), 1);

    EXPECT_EQ (testAccess (*plugin).getLastChainChangeCount(), 9);
    EXPECT_EQ (testAccess (*plugin).getChainChangeNoticeCount(), 2);
}

namespace
{
// Lives outside the test because the callback is a plain function pointer and cannot capture
// anything.
int32_t lastSetProperty = -1;

// Returns the number behind value, or -7 without a context. Getting 42 back later thus proves that
// the stored function, its context and the value pointer all came through intact.
int32_t setProperty (void* context, int32_t id, void* value)
{
    lastSetProperty = id;
    return context == nullptr ? -7 : *static_cast<int32_t*> (value);
}
} // namespace

TEST (VexaPluginInstance, KeepsThePreampHostInterfaceItIsHanded)
{
    auto preamp = makePlugin();
    auto bare = makePlugin (bareManifest);
    int context = 0;

    PreampHostInterface record {};
    record.size = sizeof (record);
    record.version = 0x10001;
    record.context = &context;
    record.set = setProperty;

    // The bare manifest claims no preamp support, so even a well-formed record is turned down and
    // nothing is stored.
    EXPECT_EQ (bare->vendorSpecific (VexaVendorCall::preampInterface, 0, &record, 0.0f), 0);
    EXPECT_EQ (testAccess (*bare).getPreampHostInterface(), nullptr);

    auto tooShort = record;
    // The record states its own length. At 40 it claims to be shorter than the interface the
    // plug-in needs, so it is refused before any of it is kept.
    tooShort.size = 40;
    EXPECT_EQ (preamp->vendorSpecific (VexaVendorCall::preampInterface, 0, &tooShort, 0.0f), 0);
    EXPECT_EQ (testAccess (*preamp).getPreampHostInterface(), nullptr);

    EXPECT_EQ (preamp->vendorSpecific (VexaVendorCall::preampInterface, 0, &record, 0.0f), 1);
    record = {}; // the plug-in keeps its own copy

    const auto* kept = testAccess (*preamp).getPreampHostInterface();
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->version, 0x10001);
    EXPECT_EQ (kept->context, &context);
    int32_t value = 42;
    // Calls through the kept copy after the original was cleared. A plug-in that had held on to
    // the caller's pointer would find a null function here.
    EXPECT_EQ (kept->set (kept->context, 160, &value), 42);
    EXPECT_EQ (lastSetProperty, 160);
}

TEST (VexaPluginInstance, AsksItsHostWhenResumed)
{
    auto plugin = makePlugin();
    FakeHost host;

    // Without a host nothing answers.
    EXPECT_FALSE (plugin->requestHostInfo().has_value());
    // Preparing has to work without a host as well; the requests just go unanswered.
    plugin->prepareToPlay (48000.0, 64);
    EXPECT_FALSE (testAccess (*plugin).getLastHostInfo().has_value());

    plugin->setHostCallback (&host);
    // An unknown call returns 0 and is not passed on to either host method, so the fake host still
    // has not seen anyone ask.
    EXPECT_EQ (plugin->callHost (0x41424344, 0, nullptr, 0.0f), 0);
    EXPECT_EQ (host.lastAsking, nullptr);

    // Preparing is what triggers both host requests, so the plug-in has to be given its host first
    // for them to be answered.
    plugin->prepareToPlay (48000.0, 64);

    ASSERT_TRUE (testAccess (*plugin).getLastHostInfo().has_value());
    EXPECT_EQ (host.lastAsking, plugin.get());
    // The size the plug-in wrote into the record before asking.
    EXPECT_EQ (host.lastSize, 56);
    EXPECT_EQ (testAccess (*plugin).getLastHostInfo()->unitHardwareId, 32768);
    EXPECT_EQ (testAccess (*plugin).getLastHostInfo()->secondSyncChannel, 5);
    EXPECT_EQ (testAccess (*plugin).getLastHostInfo()->delayCompGroup, -1);
    // The plug-in was prepared twice but the first time had no host, so a single request arrives
    // here, while the prepare count below is 2.
    EXPECT_EQ (host.neighbourRequests, 1);
    EXPECT_FALSE (testAccess (*plugin).getLastNeighbourInfo().has_value());

    EXPECT_TRUE (testAccess (*plugin).isResumed());
    EXPECT_EQ (testAccess (*plugin).getPrepareCount(), 2);

    // Two channels and 64 samples, matching the block size the plug-in was prepared with.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();

    EXPECT_FALSE (testAccess (*plugin).isResumed());
    EXPECT_EQ (testAccess (*plugin).getReleaseCount(), 1);
    EXPECT_EQ (testAccess (*plugin).getProcessCount(), 2);
}

TEST (VexaPluginInstance, PublishesLatencyThroughItsEffectRecord)
{
    auto plugin = makePlugin();
    // The pointer is kept across the latency change below, so the test also shows that the record
    // is updated in place.
    auto* effect = plugin->getEffect();

    EXPECT_EQ (effect->magic, VexaEffectRecord::expectedMagic);
    EXPECT_EQ (effect->uniqueId, plugin->getUniqueId());
    // Packs "1.2.3" with two decimal digits for each later part: 1 * 10000 + 2 * 100 + 3 = 10203.
    EXPECT_EQ (effect->version, 10203);
    EXPECT_EQ (effect->numParameters, 3);
    EXPECT_EQ (effect->numPrograms, 2);
    EXPECT_EQ (effect->owner, plugin.get());
    EXPECT_EQ (effect->initialDelay, 100);
    EXPECT_EQ (plugin->getLatencySamples(), 100);

    // Changes the record alone; the reported latency has to follow it without any further call.
    testAccess (*plugin).setInitialDelay (30);
    EXPECT_EQ (effect->initialDelay, 30);
    EXPECT_EQ (plugin->getLatencySamples(), 30);

    // Every plug-in reads the one time record the host shares.
    auto other = makePlugin (bareManifest);
    // Compares addresses, not contents: two separate plug-ins have to see the very same record.
    EXPECT_EQ (plugin->getHostTimeInfo(), other->getHostTimeInfo());
    EXPECT_EQ (plugin->getHostTimeInfo(), &VexaHost::getSharedTimeInfo());
}

TEST (VexaPluginInstance, ExposesItsParameters)
{
    auto plugin = makePlugin();
    const auto& parameters = plugin->getParameters();

    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[0]->getName (100), "Level");
    // A limit of four characters cuts "Frequency" down to "Freq".
    EXPECT_EQ (parameters[1]->getName (4), "Freq");
    EXPECT_EQ (plugin->getParameterIds(), juce::StringArray ({ "level", "freq", "mode" }));
    EXPECT_EQ (textOf (*plugin, 0), "0.0 dB");
    EXPECT_EQ (textOf (*plugin, 1), "1000 Hz");
    // The default of a parameter with texts is an index into them, so 1 means the second text.
    EXPECT_EQ (textOf (*plugin, 2), "Medium");
    // 0 dB lies 60 above the minimum in a range of 72, so the normalised default is 60 / 72, about
    // 0.833.
    EXPECT_FLOAT_EQ (parameters[0]->getDefaultValue(), 60.0f / 72.0f);

    // A stepped parameter holds only its steps.
    EXPECT_TRUE (parameters[2]->isDiscrete());
    EXPECT_EQ (parameters[2]->getNumSteps(), 3);
    EXPECT_EQ (parameters[2]->getAllValueStrings(), juce::StringArray ({ "Soft", "Medium", "Hard" }));
    // Three steps sit at 0, 0.5 and 1. The value 0.8 lies nearer to 1 than to 0.5, so it snaps to
    // 1.
    setValue (*plugin, 2, 0.8f);
    EXPECT_FLOAT_EQ (parameters[2]->getValue(), 1.0f);
    // Not-a-number has no nearest step and falls to the lowest one instead of being stored.
    setValue (*plugin, 2, std::nanf (""));
    EXPECT_FLOAT_EQ (parameters[2]->getValue(), 0.0f);
    // Values past the range are clamped: 1.5 becomes 1, which is 12 dB.
    setValue (*plugin, 0, 1.5f);
    EXPECT_EQ (textOf (*plugin, 0), "12.0 dB");
    // The unit may stand in the text; -60 is the minimum and so gives 0.
    EXPECT_FLOAT_EQ (parameters[0]->getValueForText ("-60 dB"), 0.0f);

    // A text that stands for no value leaves the value as it is, and says so.
    testing::internal::CaptureStderr();
    // The 1.0 is the value left by the clamped set above. Digits followed by letters are not read
    // as a number up to the first letter, and the captured message confirms the refusal.
    EXPECT_FLOAT_EQ (parameters[0]->getValueForText ("12abc dB"), 1.0f);
    const juce::String said (testing::internal::GetCapturedStderr());
    EXPECT_TRUE (said.startsWith ("ERROR: parameter ")) << said;
    EXPECT_TRUE (said.endsWith (": \"12abc dB\" is not a number; the value stays\n")) << said;
}

TEST (VexaPluginInstance, KeepsEachProgramsValues)
{
    auto plugin = makePlugin();
    ParameterCounter counter;
    plugin->addListener (&counter);

    EXPECT_EQ (plugin->getNumPrograms(), 2);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_EQ (plugin->getProgramName (1), "Loud");

    // The program sets level to 6 dB and mode to its third text. It names no frequency, which
    // keeps its default, so no notice is expected for index 1.
    plugin->setCurrentProgram (1);
    EXPECT_EQ (textOf (*plugin, 0), "6.0 dB");
    EXPECT_EQ (textOf (*plugin, 2), "Hard");
    // Listeners hear of the parameters that changed, and of those only.
    EXPECT_EQ (counter.changes, (std::map<int, int> { { 0, 1 }, { 2, 1 } }));

    // Edits the current program, number 1. Switching away and back has to bring -60 dB again,
    // while program 0 keeps its own 0 dB.
    setValue (*plugin, 0, 0.0f);
    plugin->setCurrentProgram (0);
    EXPECT_EQ (textOf (*plugin, 0), "0.0 dB");
    plugin->setCurrentProgram (1);
    EXPECT_EQ (textOf (*plugin, 0), "-60.0 dB");

    // There are two programs, so 7 is out of range and the current one stays.
    plugin->setCurrentProgram (7);
    EXPECT_EQ (plugin->getCurrentProgram(), 1);
    plugin->changeProgramName (1, "Quiet");
    EXPECT_EQ (plugin->getProgramName (1), "Quiet");
    // Refused because it brings two values for three parameters. The next call has the right
    // number of values but names a third program that does not exist.
    EXPECT_TRUE (plugin->setProgramData (1, "Other", { 0.0f, 0.0f }).failed());
    EXPECT_TRUE (plugin->setProgramData (2, "Other", { 0.0f, 0.0f, 0.0f }).failed());

    // The counter is declared after the plug-in and is destroyed before it, so it has to be
    // removed while both are alive.
    plugin->removeListener (&counter);
}

TEST (VexaPluginInstance, StateRoundTripsEveryParameterAndProgram)
{
    auto plugin = makePlugin();
    // Both programs get a changed value and a new name, so a state that carried the current
    // program alone would fail below.
    setValue (*plugin, 0, 0.25f);
    plugin->changeProgramName (0, "First");
    plugin->setCurrentProgram (1);
    setValue (*plugin, 1, 0.75f);
    setValue (*plugin, 2, 0.0f);
    plugin->changeProgramName (1, "Second");

    auto copy = makePlugin();
    const auto state = stateOf (*plugin);
    copy->setStateInformation (state.getData(), (int) state.getSize());

    // setStateInformation returns nothing, so the instance keeps the reason for a failed load and
    // the test reads it here.
    EXPECT_TRUE (testAccess (*copy).getLastStateError().isEmpty()) << testAccess (*copy).getLastStateError();
    EXPECT_EQ (copy->getCurrentProgram(), 1);
    EXPECT_EQ (copy->getParameterValues(), plugin->getParameterValues());
    EXPECT_EQ (copy->getProgramName (0), "First");
    EXPECT_EQ (copy->getProgramName (1), "Second");
    // Both switch to program 0 so that its stored values, which were not current when the state
    // was taken, can be compared as well.
    copy->setCurrentProgram (0);
    plugin->setCurrentProgram (0);
    EXPECT_EQ (copy->getParameterValues(), plugin->getParameterValues());
    // Equal instances give equal bytes, which the refusal test relies on to show that nothing
    // changed.
    EXPECT_EQ (stateOf (*copy), stateOf (*plugin));

    // A program chunk carries the current program alone.
    juce::MemoryBlock program;
    plugin->setCurrentProgram (1);
    plugin->getCurrentProgramStateInformation (program);
    auto other = makePlugin();
    other->setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
    // The chunk came from program 1 but lands in whichever program is current in the receiver,
    // bringing its name and values without switching programs.
    EXPECT_EQ (other->getCurrentProgram(), 0);
    EXPECT_EQ (other->getProgramName (0), "Second");
    EXPECT_EQ (other->getParameterValues(), plugin->getParameterValues());
}

TEST (VexaPluginInstance, StateFindsParametersByTheirIds)
{
    // A later version of the plug-in added a parameter and reordered the others.
    auto newer =
        makePlugin (withReplaced (testManifest, R"("parameters": [)",
                                  R"("parameters": [ { "id": "drive", "name": "Drive", "min": 0, "max": 1 },)"));
    // The new parameter comes first and moves the others up by one: drive is 0, level 1, freq 2
    // and mode 3.
    setValue (*newer, 0, 0.5f);
    setValue (*newer, 1, 0.25f); // level
    setValue (*newer, 3, 0.0f);  // mode

    auto plugin = makePlugin();
    const auto state = stateOf (*newer);
    // The older plug-in has no drive, so that value is dropped without failing the load. Matching
    // by position would have given level the 0.5 meant for drive.
    EXPECT_TRUE (plugin->loadState (state.getData(), state.getSize()).wasOk());
    EXPECT_FLOAT_EQ (plugin->getParameters()[0]->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (plugin->getParameters()[2]->getValue(), 0.0f);
}

TEST (VexaPluginInstance, RefusesBadStateAndKeepsItsOwn)
{
    auto source = makePlugin();
    // Makes the source differ from a fresh instance, so a chunk taken in by mistake would show
    // when the states are compared.
    setValue (*source, 0, 0.1f);
    const auto good = stateOf (*source);

    auto plugin = makePlugin();
    const auto before = stateOf (*plugin);

    // Every truncation, and every byte too many, is refused.
    for (size_t length = 0; length < good.getSize(); ++length)
    {
        EXPECT_TRUE (plugin->loadState (good.getData(), length).failed()) << length;
        // Compared after each attempt: a load that had applied some values before noticing the
        // missing end would be caught at that very length. Length 0 is tried too.
        ASSERT_EQ (stateOf (*plugin), before) << length;
    }

    auto longer = good;
    longer.append ("x", 1);
    EXPECT_TRUE (
        plugin->loadState (longer.getData(), longer.getSize()).getErrorMessage().contains ("unexpected bytes"));

    auto notANumber = good;
    const auto nan = std::nanf ("");
    // The chunk ends in a four-byte float value. Overwriting it keeps the length right, so the
    // refusal has to come from checking the value itself.
    std::memcpy (static_cast<char*> (notANumber.getData()) + good.getSize() - 4, &nan, 4);
    EXPECT_TRUE (
        plugin->loadState (notANumber.getData(), notANumber.getSize()).getErrorMessage().contains ("not a number"));

    // Same parameters and programs under another id, so the id alone decides the refusal.
    auto otherPlugin = makePlugin (withReplaced (testManifest, "\"QXts\"", "\"QXzz\""));
    const auto foreign = stateOf (*otherPlugin);
    plugin->setStateInformation (foreign.getData(), (int) foreign.getSize());
    EXPECT_TRUE (testAccess (*plugin).getLastStateError().contains ("\"QXzz\", not to \"QXts\""))
        << testAccess (*plugin).getLastStateError();

    juce::MemoryBlock program;
    source->getCurrentProgramStateInformation (program);
    // A program chunk and a full state are different kinds. Each is handed to the other's loader
    // here, and both loaders have to refuse.
    plugin->setStateInformation (program.getData(), (int) program.getSize());
    EXPECT_TRUE (testAccess (*plugin).getLastStateError().contains ("not a plug-in state chunk"));
    plugin->setCurrentProgramStateInformation (good.getData(), (int) good.getSize());
    EXPECT_TRUE (testAccess (*plugin).getLastStateError().contains ("not a plug-in state chunk"));

    // Covers the refusals since the loop at once: none of them may have altered a value, a name or
    // the current program.
    EXPECT_EQ (stateOf (*plugin), before);
}

TEST (VexaPluginInstance, MakesItsEditorThroughTheInstalledMaker)
{
    auto plugin = makePlugin();
    ASSERT_TRUE (plugin->hasEditor());
    // Set before any editor is asked for, so the test can see when the plug-in picks it up.
    VexaHost::setEditKnobMode (2);

    // Without a maker (no user interface) the plug-in still says it has an editor, but makes none and gets no
    // edit-knob mode.
    {
        const ScopedInstall withoutMaker (&VexaHost::setEditorMaker, nullptr);
        EXPECT_EQ (plugin->createEditorIfNeeded(), nullptr);
        EXPECT_FALSE (testAccess (*plugin).getReceivedEditKnobMode().has_value());
    }

    struct Request
    {
        VexaPluginInstance* plugin;
        int width, height;
    };
    // Declared before the maker, which holds a reference to it and so must not outlive it.
    std::vector<Request> requests;
    const ScopedInstall maker (&VexaHost::setEditorMaker,
                               [&requests] (VexaPluginInstance& asking, int width, int height)
                               {
                                   requests.push_back ({ &asking, width, height });
                                   // The cast gives the lambda the editor pointer as its return
                                   // type; a bare nullptr would give it nullptr_t.
                                   return static_cast<juce::AudioProcessorEditor*> (nullptr);
                               });

    EXPECT_EQ (plugin->createEditorIfNeeded(), nullptr);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].plugin, plugin.get());
    // Width and height come from the editor entry of the test manifest.
    EXPECT_EQ (requests[0].width, 300);
    EXPECT_EQ (requests[0].height, 200);
    // The mode was handed over even though the maker returned no editor; what counts is that a
    // maker was installed and asked.
    EXPECT_EQ (testAccess (*plugin).getReceivedEditKnobMode(), 2);

    // The mode is shared by the whole process, so it goes back to 0 for the tests that follow.
    VexaHost::setEditKnobMode (0);
}
