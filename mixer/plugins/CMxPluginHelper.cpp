/*
 * Keeps one channel's plug-ins in slot order and answers their questions about the channel and
 * their neighbours. A slot takes part once it has a graph node. Changes to slots follow one path:
 * Stop cuts the connections, the slot changes, and Rebuild links the nodes again and prepares the
 * plug-ins; StPluginHelperBatch can hold back both ends of that path. The graph holds plain
 * pointers to plug-ins the slots own, so a node must go before its plug-in does. The static
 * helpers save, create and restore plug-ins through XML, independent of any chain.
 */
#include "mixer/plugins/CMxPluginHelper.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/StPluginHelperBatch.h"
#include "model/CMxXmlValue.h"
#include "model/CMxBase.h"
#include "model/MixerServerTree.h"
#include "platform/plugins/VexaPluginInstance.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstring>

namespace
{
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;
constexpr float defaultTempo = 120.0f;

constexpr int64_t hostInfoSize = 56;
constexpr int64_t neighbourInfoSize = 64;

// A root setting read at construction, or the fallback while there is no root that has it.
template <typename Value>
Value readRootSetting (int propertyId, Value fallback)
{
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return fallback;

    // The property's declared type picks the getter, and the result is converted to the type the
    // caller wants. A zero or negative setting counts as not set: a buffer size of 0 yields 512.
    const auto value = CMxPropertyTable::GetValueType (propertyId) == kPTFloat
                           ? (Value) root->GetFloatValue (propertyId)
                           : (Value) root->GetIntValue (propertyId);
    return value > 0 ? value : fallback;
}

int64_t effectRecordOf (juce::AudioProcessor* processor)
{
    auto* plugin = VexaPluginInstance::from (processor);
    return plugin != nullptr ? (int64_t) reinterpret_cast<juce::pointer_sized_int> (plugin->getEffect()) : 0;
}

// Copies bytes, so the record needs no particular alignment. The template argument sets the width
// written: int64_t fills 8 bytes, uint8_t just 1.
template <typename Field>
void writeAt (void* record, size_t offset, Field value)
{
    std::memcpy (static_cast<char*> (record) + offset, &value, sizeof (value));
}

// Reads the first 8 bytes of the record, where the asker must have put its size before the call.
int64_t sizeFieldOf (const void* record)
{
    int64_t size = 0;
    std::memcpy (&size, record, sizeof (size));
    return size;
}

// Hears the plug-ins of every chain: a parameter change marks the session modified while the mixer runs.
class ChainListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        auto* root = MixerServer::GetRoot();

        if (root != nullptr && root->GetIntValue (kPropMixerState) == kMixerStateRunning)
            MixerServer::SetSessionDirty (true);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

ChainListener chainListener;
} // namespace

// A negative count gives a chain of no slots. slotCount is declared before slots in the class, so
// it is already set when the vector is sized from it; keep that order.
CMxPluginHelper::CMxPluginHelper (int numSlots)
    : sampleRate (readRootSetting<double> (kPropSampleRate, defaultSampleRate))
    , blockSize (readRootSetting<int> (kPropBufferSize, defaultBlockSize))
    , tempo (readRootSetting<float> (kPropTempo, defaultTempo))
    , slotCount (juce::jmax (0, numSlots))
    , slots ((size_t) slotCount)
{
    graph.addNode (kInputNodeId, nullptr);
    graph.addNode (kOutputNodeId, nullptr);
    Rebuild();
}

CMxPluginHelper::~CMxPluginHelper()
{
    for (auto& slot : slots)
        if (slot.plugin != nullptr)
            slot.plugin->removeListener (&chainListener);

    Stop();
    StPluginHelperBatch::Remove (this);
    graph.clear();

    for (auto& slot : slots)
    {
        if (slot.plugin != nullptr)
        {
            AudioPluginInstanceRegistry::unregisterInstance (slot.plugin.get());
            MixerPluginManager::DeletePlugin (std::move (slot.plugin));
        }
    }
}

//==============================================================================
void CMxPluginHelper::Stop()
{
    if (StPluginHelperBatch::DeferStop (this))
        return;

    running = false;
    graph.releaseResources();

    // Only the links go; the nodes stay, so Rebuild can link the same enabled slots again.
    for (const auto& node : graph.getNodes())
        graph.disconnectNode (node.id);

    graph.sendChainChanged();
}

void CMxPluginHelper::Rebuild()
{
    if (StPluginHelperBatch::DeferRebuild (this))
        return;

    markedPlugin = nullptr;
    int previous = kInputNodeId;

    for (auto& slot : slots)
    {
        // A node id other than 0 implies a plug-in: EnableSlot refuses empty slots and
        // SetSlotPlugin resets the id. The loop relies on that when it dereferences the plug-in.
        if (slot.nodeId == 0)
            continue;

        // In first mode the mark sticks once set; in last mode each enabled slot overwrites it.
        // With slots 0, 2 and 5 enabled, the mark ends on slot 0 or slot 5 respectively.
        if (! markFirstEnabled || markedPlugin == nullptr)
            markedPlugin = slot.plugin.get();

        ApplyPlayConfig (*slot.plugin);
        Connect (previous, slot.nodeId);
        previous = slot.nodeId;
    }

    Connect (previous, kOutputNodeId);

    scratchBuffer.setSize (channelCount, blockSize);
    scratchBuffer.clear();
    graph.prepareToPlay (sampleRate, blockSize);
    SendTempo();
    running = true;
}

void CMxPluginHelper::Connect (int source, int destination)
{
    // The four numbers are source node, source channel, destination node and destination channel.
    // Mono links channel 0 alone; stereo adds a second link for channel 1, so two neighbours then
    // share two connections.
    graph.addConnection ({ source, 0, destination, 0 });

    if (channelCount == 2)
        graph.addConnection ({ source, 1, destination, 1 });
}

void CMxPluginHelper::ApplyPlayConfig (juce::AudioProcessor& processor) const
{
    // The whole layout changes at once: a plug-in takes equal input and output layouts only.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channelCount));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channelCount));

    if (processor.getBusCount (true) == 1 && processor.getBusCount (false) == 1 && processor.getBusesLayout() != layout)
        processor.setBusesLayout (layout);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
}

//==============================================================================
bool CMxPluginHelper::IsUsableSlot (int slot) const
{
    // A chain of 9 slots accepts 0 to 8. The methods that take a slot number rely on this check
    // before they index the vector.
    return juce::isPositiveAndBelow (slot, slotCount) && juce::isPositiveAndBelow (slot, (int) slots.size());
}

// Cuts both ways back into the chain, change notices and host requests, so that a plug-in handed
// to the caller no longer calls a chain that may be gone before it.
void CMxPluginHelper::Detach (juce::AudioPluginInstance& plugin)
{
    plugin.removeListener (&chainListener);

    if (auto* vexa = VexaPluginInstance::from (&plugin))
        vexa->setHostCallback (nullptr);
}

// A new plug-in starts without a node even when it replaces one that was running, so a rebuild
// passes it over until EnableSlot is called. With restart false, stopping and rebuilding are left
// to the caller.
PluginInstancePtr CMxPluginHelper::SetSlotPlugin (PluginInstancePtr plugin, int slot, bool restart, bool keepOld)
{
    if (! IsUsableSlot (slot))
    {
        MixerPluginManager::DeletePlugin (std::move (plugin));
        return nullptr;
    }

    if (restart)
        Stop();

    auto& entry = slots[(size_t) slot];

    if (entry.nodeId != 0)
        graph.removeNode (entry.nodeId);

    auto old = std::move (entry.plugin);

    if (old != nullptr)
    {
        Detach (*old);

        if (! keepOld)
        {
            AudioPluginInstanceRegistry::unregisterInstance (old.get());
            MixerPluginManager::DeletePlugin (std::move (old));
        }
    }

    if (plugin != nullptr)
    {
        if (auto* vexa = VexaPluginInstance::from (plugin.get()))
            vexa->setHostCallback (this);

        plugin->addListener (&chainListener);
    }

    entry.plugin = std::move (plugin);
    entry.nodeId = 0;

    if (restart)
        Rebuild();

    AudioPluginInstanceRegistry::registerInstance (entry.plugin.get());
    return old;
}

PluginInstancePtr CMxPluginHelper::ClearSlot (int slot, bool restart, bool keepOld)
{
    return SetSlotPlugin (nullptr, slot, restart, keepOld);
}

void CMxPluginHelper::EnableSlot (int slot)
{
    if (! IsUsableSlot (slot) || slots[(size_t) slot].plugin == nullptr || slots[(size_t) slot].nodeId != 0)
        return;

    Stop();
    auto& entry = slots[(size_t) slot];
    // Ids count up and are not reused: the first slot enabled gets 3, after the ends' 1 and 2, and
    // a slot disabled and enabled again gets a new one. Slot order, not id order, decides the
    // chain.
    entry.nodeId = ++lastNodeId;
    graph.addNode (entry.nodeId, entry.plugin.get());
    Rebuild();
}

void CMxPluginHelper::DisableSlot (int slot)
{
    if (! IsUsableSlot (slot) || slots[(size_t) slot].plugin == nullptr)
        return;

    Stop();
    auto& entry = slots[(size_t) slot];

    if (entry.nodeId != 0)
        graph.removeNode (entry.nodeId);

    entry.nodeId = 0;
    Rebuild();
}

void CMxPluginHelper::SetDelayCompGroup (int group, bool rebuild)
{
    if (group == delayCompGroup)
        return;

    // The chain stops even when rebuild is false, and then stays stopped until the caller rebuilds
    // it.
    Stop();
    delayCompGroup = group;

    if (rebuild)
        Rebuild();
}

void CMxPluginHelper::ProcessPlugins()
{
    if (! running)
        return;

    // Each plug-in works in place on the same buffer, so it receives what the enabled slot before
    // it left there.
    for (auto& slot : slots)
        if (slot.nodeId != 0)
            slot.plugin->processBlock (scratchBuffer, midiBuffer);
}

void CMxPluginHelper::SendTempo()
{
    for (auto& slot : slots)
    {
        if (auto* plugin = VexaPluginInstance::from (slot.plugin.get()))
        {
            // The record is shared between plug-ins, so writing it through the first one that
            // offers it is enough. Flags already set are kept, as the two are combined with or.
            if (auto* timeInfo = plugin->getHostTimeInfo())
            {
                timeInfo->tempo = (double) tempo;
                timeInfo->flags |= VexaHostTimeInfo::transportPlaying | VexaHostTimeInfo::tempoValid;
                return;
            }
        }
    }
}

bool CMxPluginHelper::QuerySlotPlugin (int slot)
{
    if (! IsUsableSlot (slot))
        return false;

    auto* plugin = VexaPluginInstance::from (slots[(size_t) slot].plugin.get());

    if (plugin == nullptr)
        return false;

    // Yes takes two things: a non-zero result from the call and a non-zero answer. Starting the
    // answer at 0 makes a plug-in that returns without writing it count as no.
    int32_t answer = 0;
    return plugin->vendorSpecific (VexaVendorCall::query, 0, &answer, 0.0f) != 0 && answer != 0;
}

bool CMxPluginHelper::IsDelayCompExceeded()
{
    auto* plugin = VexaPluginInstance::from (GetSlotPlugin (0));

    if (plugin == nullptr)
        return false;

    int32_t answer = 0;
    return plugin->vendorSpecific (VexaVendorCall::query, 1, &answer, 0.0f) != 0 && answer != 0;
}

//==============================================================================
int CMxPluginHelper::GetHostInfo (juce::AudioPluginInstance* asking, void* record)
{
    if (record == nullptr || sizeFieldOf (record) < hostInfoSize)
        return 0;

    writeAt<int64_t> (record, offsetof (PluginHostInfo, version), 1);
    writeAt<int64_t> (record, offsetof (PluginHostInfo, unitHardwareId), (int64_t) GetOnlineDeviceHwID());
    writeAt<int64_t> (record, offsetof (PluginHostInfo, firstSyncChannel), (int64_t) (uint32_t) syncChannelIndex);
    // Stereo reports the channel after the first: index 4 gives 4 and 5, while mono reports a
    // fixed 32 here. The casts through uint32_t keep a negative index from being sign-extended to
    // 64 bits.
    writeAt<int64_t> (record, offsetof (PluginHostInfo, secondSyncChannel),
                      channelCount == 1 ? 32 : (int64_t) (uint32_t) (syncChannelIndex + 1));
    writeAt<uint8_t> (record, offsetof (PluginHostInfo, marked), asking != nullptr && asking == markedPlugin ? 1 : 0);
    writeAt<int64_t> (record, offsetof (PluginHostInfo, delayCompGroup), (int64_t) delayCompGroup);
    return 1;
}

// Finds the neighbours from the graph's connections, not from the slots, so disabled slots are
// skipped. With slots 0 and 3 enabled, slot 0 gets 0 as previous, as the input end has no
// processor, and slot 3's effect record as next. While the chain is stopped there are no
// connections, and both come out as 0.
int CMxPluginHelper::GetNeighbourInfo (juce::AudioPluginInstance* asking, void* record)
{
    if (record == nullptr || sizeFieldOf (record) < neighbourInfoSize)
        return 0;

    juce::AudioProcessor* previous = nullptr;
    juce::AudioProcessor* next = nullptr;
    bool foundPrevious = false;
    bool foundNext = false;

    if (const auto* node = graph.getNodeFor (asking))
    {
        const auto id = node->id;

        for (const auto& connection : graph.getConnections())
        {
            // A stereo pair has two connections; the found flags take the first and ignore the
            // second. They are separate from the pointers because an end node counts as found
            // though its processor is null.
            if (! foundPrevious && connection.destinationNode == id)
            {
                foundPrevious = true;
                previous = graph.getNode (connection.sourceNode)->processor;
            }
            else if (! foundNext && connection.sourceNode == id)
            {
                foundNext = true;
                next = graph.getNode (connection.destinationNode)->processor;
            }

            if (foundPrevious && foundNext)
                break;
        }
    }

    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, size), neighbourInfoSize);
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, linkFlags), foundPrevious || foundNext ? 3 : 1);
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, fixedA), 0x80000000LL);
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, fixedB), 0x80000000LL);
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, previousEffect), effectRecordOf (previous));
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, nextEffect), effectRecordOf (next));
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, fixedC), 1);
    writeAt<int64_t> (record, offsetof (PluginNeighbourInfo, fixedD), 1);
    return 1;
}

juce::pointer_sized_int CMxPluginHelper::getHostInfo (juce::AudioPluginInstance& asking, void* record)
{
    return GetHostInfo (&asking, record);
}

juce::pointer_sized_int CMxPluginHelper::getNeighbourInfo (juce::AudioPluginInstance& asking, void* record)
{
    return GetNeighbourInfo (&asking, record);
}

//==============================================================================
void CMxPluginHelper::SavePluginState (juce::AudioPluginInstance* plugin, juce::XmlElement* element)
{
    if (plugin == nullptr || element == nullptr)
        return;

    juce::PluginDescription description;
    plugin->fillInPluginDescription (description);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    element->setAttribute ("version", 1);
    // Going through uint32_t keeps the id to eight digits at most: 0x80000001 is written as
    // 80000001, not sign-extended to sixteen digits.
    element->createNewChildElement ("plugin_unique_id")
        ->addTextElement (
            juce::String::toHexString ((juce::int64) (uint32_t) MixerPluginManager::GetUniqueId (description)));
    element->createNewChildElement ("plugin_name")->addTextElement (description.name);
    element->createNewChildElement ("plugin_state")->addTextElement (state.toBase64Encoding());
}

PluginInstancePtr CMxPluginHelper::CreatePluginFromXml (const juce::XmlElement& element)
{
    if (CMxXmlValue::IntAttribute (element, "version", 0) != 1)
        return nullptr;

    auto* manager = MixerPluginManager::getInstance();
    PluginInstancePtr plugin;

    // An embedded description names a plug-in; only the known plug-in it matches is ever created, never the file
    // the description gives.
    for (const auto* child : element.getChildIterator())
    {
        juce::PluginDescription embedded;

        if (! embedded.loadFromXml (*child))
            continue;

        plugin = manager->CreatePluginByIdString (embedded.createIdentifierString());

        if (plugin == nullptr)
            if (const auto known = manager->FindKnownPluginByUniqueId (MixerPluginManager::GetUniqueId (embedded)))
                plugin = manager->CreatePluginInstance (*known);

        // The first child that parses as a description ends the search, even if no known plug-in
        // matched it; the ids below are then tried in turn.
        break;
    }

    if (plugin == nullptr)
        if (const auto* idString = element.getChildByName ("plugin_id_string"))
            plugin = manager->CreatePluginByIdString (idString->getAllSubText());

    if (plugin == nullptr)
        if (const auto* uniqueId = element.getChildByName ("plugin_unique_id"))
            plugin = manager->CreatePluginByUniqueId (uniqueId->getAllSubText());

    if (plugin != nullptr)
        RestorePluginState (plugin.get(), element);

    return plugin;
}

void CMxPluginHelper::RestorePluginState (juce::AudioPluginInstance* plugin, const juce::XmlElement& element)
{
    if (plugin == nullptr)
        return;

    const auto* stateElement = element.getChildByName ("plugin_state");

    if (stateElement == nullptr)
        return;

    juce::MemoryBlock state;

    // The text is JUCE's own form, a byte count, a dot and then the data, so it has to come from
    // toBase64Encoding. Text that fails to decode leaves the plug-in's state untouched.
    if (state.fromBase64Encoding (stateElement->getAllSubText().trim()))
        plugin->setStateInformation (state.getData(), (int) state.getSize());
}

void CMxPluginHelper::DeletePlugin (juce::AudioPluginInstance* plugin)
{
    MixerPluginManager::DeletePlugin (plugin);
}

juce::String CMxPluginHelper::GetPluginName (const juce::AudioPluginInstance* plugin)
{
    return plugin != nullptr ? plugin->getName() : juce::String();
}

void CMxPluginHelper::SetFirstParameterValue (juce::AudioPluginInstance& plugin, float value)
{
    const auto& parameters = plugin.getParameters();

    // Unlike setValueNotifyingHost, setValue does not itself notify listeners, so this call alone
    // does not mark the session modified.
    if (! parameters.isEmpty())
        parameters[0]->setValue (value);
}

bool CMxPluginHelper::OfferPreampInterface (juce::AudioPluginInstance& plugin, PreampHostInterface& preampHost)
{
    auto* vexa = VexaPluginInstance::from (&plugin);
    int64_t support = 0;

    // Both a non-zero result and a support value of 1 or 2 are required, so a plug-in that leaves
    // support at its initial 0 is turned down.
    if (vexa == nullptr || vexa->vendorSpecific (VexaVendorCall::preampSupport, 0, &support, 0.0f) == 0
        || (support != 1 && support != 2))
        return false;

    vexa->vendorSpecific (VexaVendorCall::preampInterface, 0, &preampHost, 0.0f);
    return true;
}

int CMxPluginHelper::GetEffectInitialDelay (juce::AudioPluginInstance& plugin)
{
    auto* vexa = VexaPluginInstance::from (&plugin);
    return vexa != nullptr ? vexa->getEffect()->initialDelay : 0;
}

//==============================================================================
juce::AudioPluginInstance* CMxPluginHelper::GetSlotPlugin (int slot) const
{
    return IsUsableSlot (slot) ? slots[(size_t) slot].plugin.get() : nullptr;
}

bool CMxPluginHelper::IsSlotEnabled (int slot) const
{
    return IsUsableSlot (slot) && slots[(size_t) slot].nodeId != 0;
}
