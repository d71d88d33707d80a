#include "tests/rack/RackTestAccess.h"
#include "FakeMixerServer.h"
#include "RackHarness.h"

#include "tests/mixer/EngineTestFixture.h"

#include "remote/servers/CMxNtwk_Server.h"

#include "mixer/objects/CMxPath.h"
#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/info/Rack_InfoSection.h"
#include "rack/views/settings/Rack_Settings_Debug.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"

#include <set>

namespace
{
/** The engine's network server whose housekeeping ticks, which try a port it could not have again, are the test's
    to give. */
class TickedEngineServer : public CMxNtwk_Server
{
public:
    using CMxNtwk_Server::CMxNtwk_Server;

    void housekeepingTick() { timerCallback (publisherTimerID); }
};

/** The mixer engine over simulated units with its network server on a free loopback port, and the rack's
    models connected to it as the application connects them. */
class Rack_ClientMixerServerTest : public EngineTest
{
protected:
    void startEngineAndRack (uint32_t deviceKind)
    {
        setUnits ({ makeUnit (32768, deviceKind) });
        start();
        startServer (0);
        rack = std::make_unique<RackHarness>();
        rack->start (server->getPort());
        ASSERT_TRUE (rack->waitUntilConnected());
    }

    void startServer (int port)
    {
        server = std::make_unique<CMxNtwk_Server> (port);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (server->start());
        ASSERT_TRUE (server->isListening());
    }

    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    static CMxBase* input (int mixer, int index)
    {
        auto* m = root().CMxBase::FindChild (kMixer, mixer);
        return m != nullptr ? m->FindChild (kInput, index) : nullptr;
    }

    static int countChildren (CMxBase* object, int type)
    {
        int n = 0;

        while (object->FindChild (type, n) != nullptr)
            ++n;

        return n;
    }

    /** Every mixer, channel, insert and meter of the mixer has its path in the rack's index, in the order of the
        server's tree (by object path). */
    void expectIndexMatchesTree()
    {
        const auto& paths = rack->client.mixerPaths;
        ASSERT_EQ (paths.GetNumMixers(), root().GetMixerCount());
        std::vector<CMxBase*> mixersInTreeOrder;

        for (int m = 0; m < root().GetMixerCount(); ++m)
            mixersInTreeOrder.push_back (root().CMxBase::FindChild (kMixer, m));

        std::sort (mixersInTreeOrder.begin(), mixersInTreeOrder.end(),
                   [] (CMxBase* a, CMxBase* b)
                   { return CMxPath::GetPath (a).getTrailingIntValue() < CMxPath::GetPath (b).getTrailingIntValue(); });
        int channel = 0;

        for (int m = 0; m < (int) mixersInTreeOrder.size(); ++m)
        {
            auto* mixer = mixersInTreeOrder[(size_t) m];
            EXPECT_EQ (paths.GetMixerPath (m), CMxPath::GetPath (mixer) + "/");
            EXPECT_EQ (paths.GetMixerTypeId (m), mixer->GetIntValue (kPropMixerTypeId));

            for (int i = 0; auto* in = mixer->FindChild (kInput, i); ++i, ++channel)
            {
                SCOPED_TRACE (CMxPath::GetPath (in));
                EXPECT_EQ (paths.GetChannelPath (channel), CMxPath::GetPath (in) + "/");
                EXPECT_EQ (testAccess (paths).GetChannelMixer (channel), m);
                EXPECT_EQ (paths.GetInsertCount (channel), countChildren (in, kEffect));

                if (countChildren (in, kEffect) > 0)
                {
                    EXPECT_EQ (paths.GetEffectPath (channel, 0), CMxPath::GetPath (in->FindChild (kEffect, 0)) + "/");
                }

                if (countChildren (in, kMeter) > 0)
                {
                    EXPECT_EQ (paths.GetMeterPath (channel, 0), CMxPath::GetPath (in->FindChild (kMeter, 0)) + "/");
                }

                EXPECT_EQ (rack->session.IsStereo (channel), in->GetBoolValue (kPropStereo));
            }
        }

        EXPECT_GT (channel, 0);
        EXPECT_EQ (paths.GetNumChannels(), channel);
        EXPECT_EQ (rack->session.GetNumChannels(), channel);
    }

    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<RackHarness> rack;
};

/** Parameters: the unit's device kind and the mixer type it gives. */
class Rack_ClientMixerTypesTest : public Rack_ClientMixerServerTest,
                                  public ::testing::WithParamInterface<std::pair<uint32_t, int>>
{
};
} // namespace

TEST_P (Rack_ClientMixerTypesTest, TheIndexMatchesTheMixerTree)
{
    startEngineAndRack (GetParam().first);
    ASSERT_EQ (root().GetMixerCount(), 1);
    ASSERT_EQ (root().CMxBase::FindChild (kMixer, 0)->GetIntValue (kPropMixerTypeId), GetParam().second);
    expectIndexMatchesTree();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack->session.IsDeviceOnline (0); }))
        << "the mixer's device values are followed";
    EXPECT_FALSE (rack->session.sampleRate.GetChoices().empty()) << "the value lists were read";
}

TEST_P (Rack_ClientMixerTypesTest, EveryChannelHasTheServersOwnTaperedDefaults)
{
    startEngineAndRack (GetParam().first);
    const auto& paths = rack->client.mixerPaths;
    ASSERT_GT (paths.GetNumChannels(), 0);
    float value = 0.0f;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->session.GetTaperedDefault (0, false, value); }));

    std::set<juce::String> gainDefaults; // "none" for a channel without one

    for (int c = 0; c < paths.GetNumChannels(); ++c)
    {
        auto* channel = CMxPath::FindObject (paths.GetChannelPath (c).trimCharactersAtEnd ("/"));
        ASSERT_NE (channel, nullptr) << c;

        for (const auto& [propertyId, gain] :
             { std::make_pair (kPropGainTapered, true), std::make_pair (kPropFaderLevelTapered, false) })
        {
            CMxValueBuffer expected;
            const bool has = channel->GetDefaultValue (propertyId, expected.data()) == kMxSuccess;
            float shown = -1.0f;
            ASSERT_EQ (rack->session.GetTaperedDefault (c, gain, shown), has) << c << (gain ? " gain" : " fader");

            if (has)
            {
                EXPECT_NEAR (shown, CMxValueBuffer::GetFloat (expected.data()), 1e-6f) << c;
            }

            if (gain)
                gainDefaults.insert (has ? juce::String (shown) : juce::String ("none"));
        }
    }

    // A Talvern unit's inputs do not all share channel 0's gain default, so the check above tells them apart
    // (a MADI unit's channels all have the same).
    if (GetParam().second != Rack_MixerPaths::mixerTypeMADI)
    {
        EXPECT_GT (gainDefaults.size(), 1u) << *gainDefaults.begin();
    }
}

// A Talvern unit, a Talvern 16 unit and a MADI unit.
INSTANTIATE_TEST_SUITE_P (EveryMixerType, Rack_ClientMixerTypesTest,
                          ::testing::Values (std::pair { 3u, 0 }, std::pair { 6u, 1 }, std::pair { 10u, 3 }));

TEST_F (Rack_ClientMixerServerTest, AMixerAddedThroughThePostedCommandJoinsTheIndex)
{
    startEngineAndRack (kTalvern);

    auto* command = new juce::DynamicObject();
    command->setProperty ("command", "addMixer");
    command->setProperty ("type", 1);
    rack->client.Post ("/", juce::var (command));
    ASSERT_TRUE (pumpMessagesUntil ([] { return root().GetMixerCount() == 2; }));

    // The mixer reports running again after the load, and the rack asks for everything anew. The second tree a
    // rack reads when it connects to a running mixer may still arrive before that one, so the index is waited for.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack->client.mixerPaths.GetNumMixers() == 2; }))
        << rack->client.mixerPaths.GetNumMixers();
    expectIndexMatchesTree();
}

TEST_F (Rack_ClientMixerServerTest, ASetFromTheRackReachesTheUnitAndOneFromAnotherClientReachesTheRack)
{
    startEngineAndRack (kTalvern);
    EXPECT_TRUE (rack->client.IsServerInProcess());

    Vexa2Simulation::clearCallLog();
    rack->session.SetFaderLevelTapered (0, 0.25f);
    ASSERT_TRUE (pumpMessagesUntil ([] { return input (0, 0)->GetFloatValue (kPropFaderLevelTapered) == 0.25f; }));
    EXPECT_TRUE (Vexa2Simulation::getCallLog().joinIntoString ("\n").contains ("SetMixerBusParams(32768, 0, "))
        << "the mixer sent the channel's new level to the unit";
    EXPECT_TRUE (pumpMessagesUntil (
        [&] { return rack->session.GetFaderLevel (0) == input (0, 0)->GetFloatValue (kPropFaderLevel); }))
        << "the mirror follows the level the tapered value gave";
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            return rack->client.setManager.GetPending (testAccess (rack->client).GetCurrentSocket(),
                                                       "/mixer_0/input_0/FaderLevelTapered/value")
                   == 0;
        }))
        << "the echo cleared the pending set";

    juce::StreamingSocket other;
    ASSERT_TRUE (other.connect ("127.0.0.1", server->getPort(), 1000));
    const std::string set =
        "set " + rack->client.mixerPaths.GetChannelValuePath (1, kPropFaderLevelTapered).toStdString() + " 0.75";
    other.write (set.c_str(), (int) set.size() + 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack->session.GetFaderLevelTapered (1) == 0.75f; }));
}

// A second program's rack follows the first program's server, on the fixed local port its own engine could not
// have. While the first restarts, the second's engine leaves the port alone, and the rack finds the server again
// at its next look. The engine's housekeeping and the rack's looks are the test's to give, not the timers'.
TEST_F (Rack_ClientMixerServerTest, ARackFollowingAnotherProgramsServerFindsItAgainAfterItRestarts)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    FakeMixerServer other ("the other program");
    const int port = other.getPort();
    TickedEngineServer engine (port);
    engine.setListenAddress ("127.0.0.1");
    engine.start();
    ASSERT_FALSE (engine.isListening());

    rack = std::make_unique<RackHarness>();
    rack->preferences.SetNetworkID ("the other program");
    rack->start (port);
    const auto following = [&] (const juce::String& id)
    {
        return pumpMessagesUntil (
            [&]
            {
                const auto* current = testAccess (rack->client).GetCurrentSocket();
                return current != nullptr && current->isConnected() && current->getPeerNetworkID() == id;
            });
    };
    ASSERT_TRUE (following ("the other program"));

    other.shutDown();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack->client.HasServer(); }));
    engine.housekeepingTick();
    EXPECT_FALSE (engine.isListening()) << "the engine took the port of the server its rack follows";
    ASSERT_TRUE (other.restart());
    rack->client.Reconnect();
    EXPECT_TRUE (following ("the other program"));

    // Back on its own engine, the rack finds it once the port is free and the engine has taken it.
    other.shutDown();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack->client.HasServer(); }));
    rack->preferences.SetNetworkID ({});
    rack->client.SelectServer();
    engine.housekeepingTick();
    ASSERT_TRUE (engine.isListening());
    rack->client.Reconnect();
    EXPECT_TRUE (following (Ntwk_GetNetworkID()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack->client.IsServerInProcess(); }));
    rack.reset();
}

// Another program holds the fixed local port. The rack says what is true of its own engine (the port is taken,
// or later its network is off), and its list of servers tells that program apart from this one's "LOCAL".
TEST_F (Rack_ClientMixerServerTest, AnotherProgramOnTheLocalPortIsToldApartFromThisProgramsEngine)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    FakeMixerServer other ("the other program");
    const int port = other.getPort();
    CMxNtwk_Server engine (port);
    engine.setListenAddress ("127.0.0.1");
    engine.start();
    ASSERT_FALSE (engine.isListening());

    rack = std::make_unique<RackHarness>();
    rack->preferences.SetNetworkID ("the other program");
    rack->start (port);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->client.HasServer(); }));

    using Reach = Rack_Client::EngineReach;
    EXPECT_EQ (rack->client.GetEngineReach(), Reach::portTaken);
    EXPECT_EQ (Rack_InfoSection::OfflineText (rack->client.GetEngineReach(), port),
               "OFFLINE: PORT " + juce::String (port) + " TAKEN BY ANOTHER PROGRAM");

    {
        Rack_Document document (&rack->session, &rack->client, &rack->preferences, nullptr);
        Rack_Settings_Debug page (document);
        page.FillServers();
        auto& servers = testAccess (page).GetServerChooser();
        juce::StringArray texts;

        for (int i = 0; i < servers.getNumItems(); ++i)
            texts.add (servers.getItemText (i));

        const auto otherText = "OTHER PROGRAM ON PORT " + juce::String (port);
        EXPECT_EQ (texts.joinIntoString ("|"), "OFFLINE|LOCAL|" + otherText);
        EXPECT_EQ (servers.getText(), otherText) << "the server followed";
    }

    ASSERT_EQ (root().SetBoolValue (kPropNetworking, false, 0), kMxSuccess);
    EXPECT_EQ (rack->client.GetEngineReach(), Reach::networkOff);
    EXPECT_EQ (Rack_InfoSection::OfflineText (Reach::networkOff, port), "OFFLINE: ENGINE NETWORK OFF");
    EXPECT_EQ (Rack_InfoSection::OfflineText (Reach::reachable, port), "OFFLINE");
    rack.reset();
}

TEST_F (Rack_ClientMixerServerTest, TheRackComesBackAfterTheServerRestartsWithItsMirrorsUpToDate)
{
    startEngineAndRack (kTalvern);
    const int port = server->getPort();
    const int trees = rack->getTreesRead();

    server.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack->session.IsConnected(); }));

    // The mixer changes while the rack is away.
    ASSERT_EQ (input (0, 2)->SetFloatValue (kPropFaderLevelTapered, 0.6f, 0), kMxSuccess);
    ASSERT_EQ (input (0, 3)->SetBoolValue (kPropIsolate, true, 0), kMxSuccess);

    // The rack looks for its server again every second; a loaded machine may take many times that.
    startServer (port);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->session.IsConnected() && rack->getTreesRead() > trees; },
                                    30 * Rack_Session::reconnectIntervalMs));

    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            return rack->session.GetFaderLevelTapered (2) == 0.6f && rack->session.IsIsolated (3)
                   && rack->session.GetFaderLevel (2) == input (0, 2)->GetFloatValue (kPropFaderLevel);
        }));

    // The subscriptions are live again: a change on the mixer reaches the mirror.
    ASSERT_EQ (input (0, 4)->SetFloatValue (kPropFaderLevelTapered, 0.1f, 0), kMxSuccess);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack->session.GetFaderLevelTapered (4) == 0.1f; }));
}

// A recall the mixer refuses (no such snapshot, a file that does not parse) leaves the rack's current snapshot on
// the one loaded and the mix marked as modified, as the mixer has them: the next save goes to the snapshot that is
// loaded, and the file that would not load stays as it was.
TEST_F (Rack_ClientMixerServerTest, ARecallTheMixerRefusesLeavesTheRacksCurrentSnapshotOnTheOneLoaded)
{
    startEngineAndRack (kTalvern);
    Rack_Snapshots snapshots (rack->client, rack->session);
    snapshots.MixerTreeChanged();
    const juce::String loaded ("000 - Set 1/001 - Loaded");
    const auto set = Rack_Utils::GetSnapshotsFolder (false).getChildFile ("000 - Set 1");

    ASSERT_TRUE (snapshots.SaveSnapshot (loaded));
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return root().GetStringValue (kPropSnapshot) == loaded && snapshots.GetCurrentSnapshot() == loaded; }));
    const auto broken = set.getChildFile ("002 - Broken.vexamix");
    ASSERT_TRUE (broken.replaceWithText ("<vexa_mixer_session"));

    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), "Changed Since");
    ASSERT_EQ (input (0, 0)->SetPropertyValue (kPropName, name.data(), 0), kMxSuccess);
    editSession();
    tickSecond(); // the modified flag is announced with the one-second update
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->session.dirty.Get(); }));

    for (const auto* failing : { "000 - Set 1/999 - Nope", "000 - Set 1/002 - Broken" })
    {
        ASSERT_TRUE (snapshots.RecallSnapshot (failing));
        EXPECT_TRUE (
            pumpMessagesUntil ([&] { return snapshots.GetCurrentSnapshot() == loaded && rack->session.dirty.Get(); }))
            << failing << ": " << snapshots.GetCurrentSnapshot();
    }

    EXPECT_EQ (root().GetStringValue (kPropSnapshot), loaded);
    EXPECT_TRUE (dirty());

    ASSERT_TRUE (snapshots.SaveSnapshot (snapshots.GetCurrentSnapshot()));
    EXPECT_TRUE (pumpMessagesUntil (
        [&] { return set.getChildFile ("001 - Loaded.vexamix").loadFileAsString().contains ("Changed Since"); }));
    EXPECT_EQ (broken.loadFileAsString(), "<vexa_mixer_session");
}
