/*
 * Drives a hosting channel through its public calls and checks what reaches the plug-ins: links,
 * marks, host records, release and prepare counts, ownership. A slot joins the chain once it is
 * enabled, and the tests use Stop followed by Rebuild to make changed settings take hold. Most
 * tests follow one pattern: fill slots, enable some, note a plug-in's counters as a baseline, act,
 * then compare against that baseline. Plug-ins belong to their slots, so the raw pointers held
 * here are valid only until the slot is refilled or the channel goes; after that they serve as
 * addresses to compare.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/HostingTestFixtures.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/StPluginHelperBatch.h"
#include "platform/plugins/VexaHost.h"

namespace
{
using Connection = CMxPluginHelperGraph::Connection;

/** Records what the instance registry tells its listeners. */
class RegistryRecorder : public AudioPluginInstanceRegistry::Listener
{
public:
    void instanceRegistered (juce::AudioPluginInstance* instance) override { registered.push_back (instance); }
    void instanceUnregistered (juce::AudioPluginInstance* instance) override { unregistered.push_back (instance); }

    // Only addresses are kept. An entry in unregistered may belong to a plug-in that has been
    // deleted since, so compare these pointers and never follow them.
    std::vector<juce::AudioPluginInstance*> registered;
    std::vector<juce::AudioPluginInstance*> unregistered;
};

// Gives the plug-in's effect pointer in the form the neighbour record uses, a 64-bit integer, so
// that both can be compared directly. The cast goes through a pointer-sized integer first, as
// reinterpret_cast needs an integer wide enough for the pointer.
int64_t effectRecordOf (juce::AudioPluginInstance* plugin)
{
    return (int64_t) reinterpret_cast<juce::pointer_sized_int> (VexaPluginInstance::from (plugin)->getEffect());
}
} // namespace

class CMxPluginHelperTest : public HostingTest
{
protected:
    /** Puts catalogue plug-ins into slots 1, 2, 3 of a new channel; answers the plug-ins. */
    std::vector<VexaPluginInstance*> fillSlots (HostingChannel& channel, const juce::StringArray& names)
    {
        std::vector<VexaPluginInstance*> plugins;

        for (int i = 0; i < names.size(); ++i)
        {
            // The list index is shifted by one, so names[0] lands in slot 1 and slot 0 stays
            // empty. The last argument, false, means that a plug-in already in the slot is not
            // handed back.
            channel.SetSlotPlugin (makeKnown (names[i]), i + 1, true, false);
            plugins.push_back (vexa (channel.GetSlotPlugin (i + 1)));
        }

        return plugins;
    }
};

// Connections read as source node, source channel, target node, target channel. Node 1 is the
// chain's input end and node 2 its output end, so an empty chain is the single link 1 to 2.
TEST_F (CMxPluginHelperTest, RebuildLinksTheEnabledSlotsInOrderAndMarksTheFirstOrLast)
{
    auto& channel = addChannel();
    EXPECT_TRUE (channel.IsRunning());
    EXPECT_EQ (channel.GetGraph().getConnections(), (std::vector<Connection> { { 1, 0, 2, 0 } }));
    // With no enabled slot there is nothing to mark, and the answer is null.
    EXPECT_EQ (testAccess (channel).GetMarkedPlugin(), nullptr);

    // Filling slots alone changes no link: the chain still runs straight from node 1 to node 2
    // until a slot is enabled.
    const auto plugins = fillSlots (channel, { "EQ", "Gate", "Delay" });
    EXPECT_EQ (channel.GetGraph().getConnections(), (std::vector<Connection> { { 1, 0, 2, 0 } }));

    // Enabled in reverse on purpose, so that node numbers (3, then 4) disagree with slot order and
    // a chain built by node number would fail the check below.
    channel.EnableSlot (3);
    channel.EnableSlot (1);
    EXPECT_TRUE (testAccess (channel).IsSlotEnabled (1));
    EXPECT_FALSE (testAccess (channel).IsSlotEnabled (2));

    // Slot 3 was enabled first and got node 3, slot 1 node 4; the chain still runs in slot order.
    EXPECT_EQ (channel.GetGraph().getConnections(),
               (std::vector<Connection> { { 1, 0, 4, 0 }, { 4, 0, 3, 0 }, { 3, 0, 2, 0 } }));
    EXPECT_EQ (testAccess (channel).GetMarkedPlugin(), plugins[0]);

    // Every resumed plug-in asked its host: only the marked one hears it is marked.
    ASSERT_TRUE (testAccess (*plugins[0]).getLastHostInfo().has_value());
    EXPECT_EQ (testAccess (*plugins[0]).getLastHostInfo()->marked, 1);
    EXPECT_EQ (testAccess (*plugins[2]).getLastHostInfo()->marked, 0);
    // Slot 2 was never enabled, so this plug-in is made to ask here. It still gets an answer, and
    // that answer says it is not marked.
    EXPECT_EQ (plugins[1]->requestHostInfo()->marked, 0);

    // With the setting off, the mark moves to the last enabled plug-in, here slot 3. Stop and
    // Rebuild resume the plug-ins, which then ask their host again and record the new mark.
    channel.SetMarkFirstEnabled (false);
    channel.Stop();
    channel.Rebuild();
    EXPECT_EQ (testAccess (channel).GetMarkedPlugin(), plugins[2]);
    EXPECT_EQ (testAccess (*plugins[2]).getLastHostInfo()->marked, 1);

    // A stereo chain links both channels.
    channel.SetChannelCount (2);
    channel.Stop();
    channel.Rebuild();
    // Three links (1 to 4, 4 to 3, 3 to 2) times two channels give six connections.
    EXPECT_EQ (channel.GetGraph().getConnections().size(), 6u);
    // The iterators come from three separate calls, which make one valid range only because
    // getConnections refers to the same container each time. Returning a copy would break this
    // search.
    EXPECT_NE (std::find (channel.GetGraph().getConnections().begin(), channel.GetGraph().getConnections().end(),
                          Connection { 4, 1, 3, 1 }),
               channel.GetGraph().getConnections().end());
}

// The plug-in asks the channel afresh in each round, so a changed channel count shows up without a
// rebuild or even an enabled slot.
TEST_F (CMxPluginHelperTest, HostInfoTellsUnitSyncChannelsAndGroup)
{
    auto& channel = addChannel();
    const auto plugins = fillSlots (channel, { "EQ" });
    channel.onlineHardwareId = 32768;
    channel.SetSyncChannelIndex (6);
    channel.SetDelayCompGroup (-1, true);

    struct Case
    {
        int channels;
        int64_t secondSync;
    };

    // The second sync channel depends on the channel count. With the first at 6, a stereo channel
    // reports 6 + 1 = 7, while a mono channel reports the fixed value 32.
    for (const auto c : { Case { 1, 32 }, Case { 2, 7 } })
    {
        channel.SetChannelCount (c.channels);
        const auto info = plugins[0]->requestHostInfo();
        ASSERT_TRUE (info.has_value());
        EXPECT_EQ (info->version, 1);
        EXPECT_EQ (info->unitHardwareId, 32768);
        EXPECT_EQ (info->firstSyncChannel, 6);
        EXPECT_EQ (info->secondSyncChannel, c.secondSync);
        EXPECT_EQ (info->delayCompGroup, -1);
    }

    // Records that are missing or too small are refused and left alone.
    PluginHostInfo small {};
    // The caller states the record's size, and 55 bytes is too few. Version is preset to 99 so
    // that any write would show, as an accepted request sets it to 1.
    small.size = 55;
    small.version = 99;
    EXPECT_EQ (channel.GetHostInfo (channel.GetSlotPlugin (1), &small), 0);
    EXPECT_EQ (small.version, 99);
    EXPECT_EQ (channel.GetHostInfo (channel.GetSlotPlugin (1), nullptr), 0);
}

// Four plug-ins fill slots 1 to 4, but only 1 to 3 are enabled. That gives a first, a middle and a
// last neighbour, and one plug-in outside the chain.
TEST_F (CMxPluginHelperTest, NeighbourInfoNamesTheEffectsBeforeAndAfter)
{
    auto& channel = addChannel();
    const auto plugins = fillSlots (channel, { "EQ", "Gate", "Delay", "Reverb" });

    for (int slot = 1; slot <= 3; ++slot)
        channel.EnableSlot (slot);

    const auto first = plugins[0]->requestNeighbourInfo();
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->size, 64);
    EXPECT_EQ (first->linkFlags, 3);
    EXPECT_EQ (first->previousEffect, 0); // the chain's input end is no plug-in
    EXPECT_EQ (first->nextEffect, effectRecordOf (plugins[1]));
    EXPECT_EQ (first->fixedA, 0x80000000LL);
    EXPECT_EQ (first->fixedB, 0x80000000LL);
    EXPECT_EQ (first->fixedC, 1);
    EXPECT_EQ (first->fixedD, 1);

    const auto middle = plugins[1]->requestNeighbourInfo();
    EXPECT_EQ (middle->previousEffect, effectRecordOf (plugins[0]));
    EXPECT_EQ (middle->nextEffect, effectRecordOf (plugins[2]));
    // The last plug-in is followed by the chain's output end, which is no plug-in either, so the
    // next effect is 0.
    EXPECT_EQ (plugins[2]->requestNeighbourInfo()->nextEffect, 0);

    // A plug-in in a disabled slot still gets a record, but with link flags 1 instead of 3 and no
    // neighbour on either side.
    const auto disabled = plugins[3]->requestNeighbourInfo();
    EXPECT_EQ (disabled->linkFlags, 1);
    EXPECT_EQ (disabled->previousEffect, 0);
    EXPECT_EQ (disabled->nextEffect, 0);

    PluginNeighbourInfo small {};
    // One byte less than the 64 that a full record reports. The record starts zeroed, so link
    // flags still at 0 show that the refused call wrote nothing.
    small.size = 63;
    EXPECT_EQ (channel.GetNeighbourInfo (plugins[0], &small), 0);
    EXPECT_EQ (small.linkFlags, 0);
}

// Inside a batch, Stop and Rebuild are counted per chain, and the rebuild waits until the batch
// ends. However many calls are made, the plug-in sees one release and at most one prepare.
TEST_F (CMxPluginHelperTest, ABatchStopsAChainOnceAndRebuildsItOnceWhenEveryStopWasMatched)
{
    struct Case
    {
        int stops;
        int rebuilds;
        bool rebuiltAtEnd;
    };

    // Three stops with three rebuilds balance, so the chain runs again. Three with two leave one
    // stop open, and the chain stays stopped. One with four shows that surplus rebuilds do no harm
    // and still cause a single prepare.
    for (const auto c : { Case { 3, 3, true }, Case { 3, 2, false }, Case { 1, 4, true } })
    {
        auto& channel = addChannel();
        auto* plugin = fillSlots (channel, { "EQ" })[0];
        channel.EnableSlot (1);
        // The baselines are taken after EnableSlot, because enabling a slot in a running chain
        // prepares the plug-in itself.
        const auto releases = testAccess (*plugin).getReleaseCount();
        const auto prepares = testAccess (*plugin).getPrepareCount();

        {
            const StPluginHelperBatch batch;
            const StPluginHelperBatch nested; // does nothing while the first is active

            for (int i = 0; i < c.stops; ++i)
                channel.Stop();

            for (int i = 0; i < c.rebuilds; ++i)
                channel.Rebuild();

            // Even in the cases where the rebuilds already match the stops, nothing is prepared
            // before the batch ends.
            EXPECT_FALSE (channel.IsRunning());
            EXPECT_EQ (testAccess (*plugin).getPrepareCount(), prepares);
        }

        EXPECT_EQ (testAccess (*plugin).getReleaseCount(), releases + 1) << c.stops << "/" << c.rebuilds;
        EXPECT_EQ (channel.IsRunning(), c.rebuiltAtEnd) << c.stops << "/" << c.rebuilds;
        EXPECT_EQ (testAccess (*plugin).getPrepareCount(), prepares + (c.rebuiltAtEnd ? 1 : 0))
            << c.stops << "/" << c.rebuilds;
        // Both batch objects are gone here. The nested one is destroyed first, being declared
        // last, and the outer one ends the batch.
        EXPECT_FALSE (StPluginHelperBatch::IsActive());
    }
}

// The channel dies while the batch still has a stop and a rebuild noted for it. The batch's
// destructor runs after that and must not reach the dead channel.
TEST_F (CMxPluginHelperTest, AChainDestroyedInsideABatchLeavesItAndDeletesItsPlugins)
{
    RegistryRecorder recorder;
    auto* channel = &addChannel();
    auto* plugin = fillSlots (*channel, { "EQ" })[0];
    ASSERT_TRUE (AudioPluginInstanceRegistry::isRegistered (plugin));

    {
        const StPluginHelperBatch batch;
        channel->Stop();
        channel->Rebuild();
        mixer->RemoveAllChildren();
    }

    // The plug-in was deleted with its channel, so its pointer is only compared here and looked up
    // by address.
    EXPECT_EQ (recorder.unregistered, std::vector<juce::AudioPluginInstance*> { plugin });
    EXPECT_FALSE (AudioPluginInstanceRegistry::isRegistered (plugin));
}

TEST_F (CMxPluginHelperTest, DelayCompGroupChangesStopTheChainOnlyWhenTheGroupChanges)
{
    auto& channel = addChannel();
    auto* plugin = fillSlots (channel, { "EQ" })[0];
    channel.EnableSlot (1);
    const auto releases = testAccess (*plugin).getReleaseCount();

    // Zero is the group a new channel already has, so the call changes nothing and the plug-in is
    // not released.
    channel.SetDelayCompGroup (0, true);
    EXPECT_EQ (testAccess (*plugin).getReleaseCount(), releases);

    // The second argument decides whether the chain is rebuilt after the change. With false it
    // stays stopped, though the new group is already stored.
    channel.SetDelayCompGroup (4, false);
    EXPECT_EQ (testAccess (*plugin).getReleaseCount(), releases + 1);
    EXPECT_FALSE (channel.IsRunning());
    EXPECT_EQ (channel.GetDelayCompGroup(), 4);

    // Changing the group with true starts the stopped chain again. The plug-in asks its host as it
    // resumes, and so its last host info carries group 5.
    channel.SetDelayCompGroup (5, true);
    EXPECT_TRUE (channel.IsRunning());
    EXPECT_EQ (testAccess (*plugin).getLastHostInfo()->delayCompGroup, 5);
}

TEST_F (CMxPluginHelperTest, SlotsOwnTheirPluginsAndHandBackOnlyWhatIsKept)
{
    RegistryRecorder recorder;
    auto& channel = addChannel();
    auto first = makeKnown ("EQ");
    // The raw pointer is taken before the move, as first is empty afterwards.
    auto* eq = first.get();

    // Null here means that the slot was empty and there was nothing to hand back.
    EXPECT_EQ (channel.SetSlotPlugin (std::move (first), 0, true, false), nullptr);
    EXPECT_EQ (recorder.registered, std::vector<juce::AudioPluginInstance*> { eq });
    EXPECT_EQ (testAccess (*vexa (eq)).getHostCallback() != nullptr, true);

    // Replaced without keeping: unregistered and deleted (the registry hears it before the deletion).
    channel.SetSlotPlugin (makeKnown ("Gate"), 0, true, false);
    EXPECT_EQ (recorder.unregistered, std::vector<juce::AudioPluginInstance*> { eq });

    // Replaced with keeping: handed back, still registered, no longer asking this chain.
    auto* gate = channel.GetSlotPlugin (0);
    // The last argument, true, asks for the old plug-in back, and the caller then owns it.
    auto kept = channel.SetSlotPlugin (makeKnown ("Delay"), 0, true, true);
    ASSERT_EQ (kept.get(), gate);
    EXPECT_TRUE (AudioPluginInstanceRegistry::isRegistered (gate));
    // The channel clears the callback when it lets the plug-in go. A plug-in that kept it could
    // call into a channel that no longer knows it.
    EXPECT_EQ (testAccess (*vexa (gate)).getHostCallback(), nullptr);
    EXPECT_FALSE (vexa (gate)->requestHostInfo().has_value());

    // DeletePlugin takes over a raw pointer, hence release: leaving it in kept would delete the
    // plug-in twice.
    CMxPluginHelper::DeletePlugin (kept.release());
    EXPECT_FALSE (AudioPluginInstanceRegistry::isRegistered (gate));

    // A slot out of range takes nothing.
    EXPECT_EQ (channel.SetSlotPlugin (makeKnown ("Reverb"), 9, true, false), nullptr);
    EXPECT_EQ (channel.GetSlotPlugin (9), nullptr);
}

TEST_F (CMxPluginHelperTest, StoppingTellsThePluginsTheChainChangedUnlessSuppressed)
{
    auto& channel = addChannel();
    auto* plugin = fillSlots (channel, { "EQ" })[0];
    channel.EnableSlot (1);
    const auto notices = testAccess (*plugin).getChainChangeNoticeCount();

    channel.Stop();
    EXPECT_EQ (testAccess (*plugin).getChainChangeNoticeCount(), notices + 1);
    EXPECT_EQ (testAccess (*plugin).getLastChainChangeCount(), CMxPluginHelperGraph::TestAccess::getChainChangeCount());

    // The chain must run again before the second Stop, so that an unchanged notice count comes
    // from the suppression and not from a chain that was already stopped.
    channel.Rebuild();
    channel.GetGraph().suppressChainNotices = true;
    channel.Stop();
    EXPECT_EQ (testAccess (*plugin).getChainChangeNoticeCount(), notices + 1);
}

TEST_F (CMxPluginHelperTest, TempoQueriesAndProcessingReachThePlugins)
{
    auto& channel = addChannel();
    // Neither an empty slot nor a slot number out of range is an error; both simply answer false.
    EXPECT_FALSE (testAccess (channel).QuerySlotPlugin (0));
    EXPECT_FALSE (testAccess (channel).QuerySlotPlugin (12));
    EXPECT_FALSE (channel.IsDelayCompExceeded());

    channel.SetSlotPlugin (manager().CreateChannelPlugin (0), 0, true, false);
    auto* line = vexa (channel.GetSlotPlugin (0));
    EXPECT_TRUE (testAccess (channel).QuerySlotPlugin (0));
    EXPECT_FALSE (channel.IsDelayCompExceeded());
    // The scripted answer makes the plug-in report an excess, and the channel passes it on. The
    // later answer without a value makes the query itself fail.
    testAccess (*line).setQueryAnswer (1, 1);
    EXPECT_TRUE (channel.IsDelayCompExceeded());
    testAccess (*line).setQueryAnswer (0, std::nullopt);
    EXPECT_FALSE (testAccess (channel).QuerySlotPlugin (0));

    auto& timeInfo = VexaHost::getSharedTimeInfo();
    // The time info is shared by the whole program, so flags set earlier are cleared first. The
    // value checked below then comes from SendTempo alone.
    timeInfo.flags = 0;
    // 97.5 is exact in both float and double, so the widened tempo can be compared for equality.
    channel.SetTempo (97.5f);
    channel.SendTempo();
    EXPECT_EQ (timeInfo.tempo, 97.5);
    EXPECT_EQ (timeInfo.flags, 0x402);

    // Only running, enabled slots process.
    channel.ProcessPlugins();
    EXPECT_EQ (testAccess (*line).getProcessCount(), 0);
    channel.EnableSlot (0);
    channel.ProcessPlugins();
    EXPECT_EQ (testAccess (*line).getProcessCount(), 1);
    channel.Stop();
    channel.ProcessPlugins();
    EXPECT_EQ (testAccess (*line).getProcessCount(), 1);
}

// The root's properties are set before the channel is added, and the new chain starts out with
// them. Enabling a slot then passes sample rate and block size on to the plug-in.
TEST_F (CMxPluginHelperTest, TheChainReadsTheRootsSettingsAndMarksTheSessionOnParameterChanges)
{
    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 96000, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropBufferSize, 128, 0), kMxSuccess);
    EXPECT_EQ (root().SetFloatValue (kPropTempo, 140.0f, 0), kMxSuccess);
    auto& channel = addChannel();
    EXPECT_EQ (channel.GetSampleRate(), 96000.0);
    EXPECT_EQ (testAccess (channel).GetBlockSize(), 128);
    EXPECT_EQ (testAccess (channel).GetTempo(), 140.0f);

    auto* plugin = fillSlots (channel, { "EQ" })[0];
    channel.EnableSlot (1);
    EXPECT_EQ (plugin->getSampleRate(), 96000.0);
    EXPECT_EQ (plugin->getBlockSize(), 128);

    // Cleared just before the change, since the set-up above may have marked the session already.
    root().dirty = false;
    // Unlike setValue, setValueNotifyingHost tells the parameter's listeners, and that is how the
    // change reaches the root.
    plugin->getParameters()[2]->setValueNotifyingHost (0.4f);
    EXPECT_TRUE (root().dirty);
}

TEST_F (CMxPluginHelperTest, PluginStateElementsCreateOnlyKnownPlugins)
{
    auto plugin = makeKnown ("Delay");
    plugin->getParameters()[1]->setValue (0.125f);

    juce::XmlElement element ("insert_effect");
    CMxPluginHelper::SavePluginState (plugin.get(), &element);
    EXPECT_EQ (element.getIntAttribute ("version"), 1);
    ASSERT_EQ (element.getNumChildElements(), 3);
    EXPECT_EQ (element.getChildElement (0)->getTagName(), "plugin_unique_id");
    EXPECT_EQ (element.getChildElement (0)->getAllSubText(), "4c445851");
    EXPECT_EQ (element.getChildElement (1)->getAllSubText(), "Vexa Delay");
    EXPECT_EQ (element.getChildElement (2)->getTagName(), "plugin_state");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const auto stateText = element.getChildElement (2)->getAllSubText();
    EXPECT_TRUE (stateText.startsWith (juce::String ((int) state.getSize()) + "."));
    // The state is written as its byte count, a dot, and one character for each 6 bits, rounded
    // up. For 10 bytes that is 2 + 1 + (80 + 5) / 6 = 2 + 1 + 14 = 17 characters.
    EXPECT_EQ (stateText.length(),
               juce::String ((int) state.getSize()).length() + 1 + ((int) state.getSize() * 8 + 5) / 6);

    const auto restored = CMxPluginHelper::CreatePluginFromXml (element);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getName(), "Vexa Delay");
    EXPECT_FLOAT_EQ (restored->getParameters()[1]->getValue(), 0.125f);

    // Returns the created plug-in's name, or an empty string when nothing was created. The XML
    // must be well formed, because the parsed element is used without a null check.
    const auto createdFrom = [] (const juce::String& xml)
    {
        const auto parsed = juce::parseXML (xml);
        const auto created = CMxPluginHelper::CreatePluginFromXml (*parsed);
        return created != nullptr ? created->getName() : juce::String();
    };

    // Three refusals: a version other than 1, the id 0, and an id that no known plug-in has.
    EXPECT_EQ (
        createdFrom ("<insert_effect version=\"2\"><plugin_unique_id>4c445851</plugin_unique_id></insert_effect>"), "");
    EXPECT_EQ (createdFrom ("<insert_effect version=\"1\"><plugin_unique_id>0</plugin_unique_id></insert_effect>"), "");
    EXPECT_EQ (createdFrom ("<insert_effect version=\"1\"><plugin_unique_id>1234</plugin_unique_id></insert_effect>"),
               "");

    // An embedded description naming a file elsewhere creates the known plug-in of that id, never that file.
    juce::PluginDescription foreign = *manager().FindKnownPlugin ("Vexa Gate");
    foreign.fileOrIdentifier = "/elsewhere/Vexa Gate.vst";
    juce::XmlElement withDescription ("insert_effect");
    withDescription.setAttribute ("version", 1);
    // The parent element takes ownership of its children, so the description's XML is released to
    // it.
    withDescription.addChildElement (foreign.createXml().release());
    const auto fromDescription = CMxPluginHelper::CreatePluginFromXml (withDescription);
    ASSERT_NE (fromDescription, nullptr);
    juce::PluginDescription made;
    fromDescription->fillInPluginDescription (made);
    EXPECT_EQ (made.fileOrIdentifier, manager().FindKnownPlugin ("Vexa Gate")->fileOrIdentifier);

    const auto idString = manager().FindKnownPlugin ("Vexa Reverb")->createIdentifierString();
    EXPECT_EQ (createdFrom ("<insert_effect version=\"1\"><plugin_id_string>" + idString
                            + "</plugin_id_string></insert_effect>"),
               "Vexa Reverb");
}
