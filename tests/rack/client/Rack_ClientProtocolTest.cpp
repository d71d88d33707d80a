#include "tests/remote/RemoteTestAccess.h"
#include "tests/rack/RackTestAccess.h"
#include "FakeMixerServer.h"
#include "MessagePump.h"
#include "RackHarness.h"
#include "TempHome.h"

#include "remote/servers/CMxNtwk_Server.h"
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The filter's commas travel escaped.
const juce::String treeRequest = "/?propfilter=Type%2cMixerTypeId%2cStereo%2cEffectName&propinfo=0&recursive=1&cmdID=1";

juce::var parameters (const juce::String& name, const juce::var& value)
{
    auto* object = new juce::DynamicObject();
    object->setProperty (name, value);
    return juce::var (object);
}

/** One mixer of type 0: input_0 stereo with two effects and four meters, input_1 mono. */
juce::var smallTree()
{
    return juce::JSON::parse (R"({"properties": {"Type": {"value": 0}}, "children": {
        "mixer_0": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 0}}, "children": {
          "input_0": {"properties": {"Type": {"value": 2}, "Stereo": {"value": true}}, "children": {
            "effect_0": {"properties": {"Type": {"value": 5}, "EffectName": {"value": "Vexa EQ"}}},
            "effect_1": {"properties": {"Type": {"value": 5}, "EffectName": {"value": ""}}},
            "meter_0": {"properties": {"Type": {"value": 7}}}, "meter_1": {"properties": {"Type": {"value": 7}}},
            "meter_2": {"properties": {"Type": {"value": 7}}}, "meter_3": {"properties": {"Type": {"value": 7}}}}},
          "input_1": {"properties": {"Type": {"value": 2}}}}}}})");
}

/** Records the channels whose meters changed. */
struct MeterEars : Rack_Meter_Listener
{
    void meterChanged (int channel) override { heard.push_back (channel); }
    std::vector<int> heard;
};

class Rack_ClientProtocolTest : public ::testing::Test
{
protected:
    /** Starts the rack against the fake and waits for its requests. */
    void connect()
    {
        rack.start (fake.getPort());
        ASSERT_TRUE (fake.waitFor ("get", "/Snapshot/values/?cmdID=3"));
    }

    /** Answers the tree request and waits until the rack has read it. */
    void sendTree (const juce::var& tree = smallTree())
    {
        const int before = rack.getTreesRead();
        fake.sendData ("/", tree, parameters ("cmdID", 1));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rack.getTreesRead() > before; }));
    }

    /** The transaction number of the last set of the address. */
    int lastTransaction (const juce::String& address)
    {
        const auto* set = fake.lastSet (address);
        return set != nullptr ? set->path.fromLastOccurrenceOf ("trnsID=", false, false).getIntValue() : 0;
    }

    /** Sends an update and waits until the rack has taken every message before it. */
    void update (const juce::String& path, const juce::var& value, int transaction = 0)
    {
        fake.sendData (path, value, transaction != 0 ? parameters ("trnsID", transaction) : juce::var());
        fake.sendData ("/probe", ++probes);
        pumpMessagesUntil ([&] { return probeListener.heard.size() == (size_t) probes; });
    }

    TempHome home;
    RackHarness rack;
    FakeMixerServer fake { Ntwk_GetNetworkID() };
    RecordingPathListener probeListener { rack.client };
    int probes = 0;

    void SetUp() override { probeListener.keep.push_back ("/probe"); }
};
} // namespace

TEST_F (Rack_ClientProtocolTest, ConnectsIdentifiesSubscribesTheStateAndSendsTheRequestsInOrder)
{
    connect();
    EXPECT_TRUE (fake.wasIdentified());
    EXPECT_TRUE (rack.session.IsConnected());
    EXPECT_FALSE (rack.client.IsServerInProcess()) << "the fake reports another process";

    std::vector<juce::String> sent;

    for (const auto& message : fake.getMessages())
        sent.push_back (message.word + " " + message.path);

    EXPECT_EQ (sent, (std::vector<juce::String> {
                         "subscribe /MixerState/value", "get " + treeRequest,
                         "get /mixer_0/input_0/effect_0/EffectName/values/?cmdID=2", "get /SampleRate/values/?cmdID=4",
                         "get /ClockSource/values/?cmdID=5", "get /MaxDelayComp/values/?cmdID=6",
                         "get /ControlsMode/values/?cmdID=7", "get /Snapshot/values/?cmdID=3" }))
        << "subscriptions made before the server was found wait for the tree";
}

TEST_F (Rack_ClientProtocolTest, TheTreeReplyRebuildsTheIndexAndEveryPathIsSubscribedOnce)
{
    MeterEars ears;
    rack.session.AddMeterListener (&ears);
    connect();
    fake.clearMessages();
    sendTree();

    EXPECT_EQ (rack.session.GetNumChannels(), 2);
    EXPECT_EQ (rack.session.GetNumInsertSlots(), 2);
    EXPECT_EQ (rack.session.GetEffectName (0, 0), "Vexa EQ");
    EXPECT_EQ (probeListener.treeChanges, 1);

    ASSERT_TRUE (fake.waitFor ("subscribe", "/mixer_0/DeviceName/value"));
    std::map<juce::String, int> subscribes;

    for (const auto& message : fake.getMessages())
        if (message.word == "subscribe")
            ++subscribes[message.path];

    for (const auto& path :
         { "/mixer_0/input_0/FaderLevel/value", "/mixer_0/input_1/Stereo/value",
           "/mixer_0/input_0/effect_1/Power/value", "/mixer_0/input_0/meter_3/MeterLevel/value",
           "/mixer_0/input_0/meter_0/MeterClip/value", "/Tempo/value", "/mixer_0/MultiUnitOrder/value" })
        EXPECT_EQ (subscribes[path], 1) << path;

    for (const auto& [path, count] : subscribes)
        EXPECT_EQ (count, 1) << path;

    EXPECT_EQ (subscribes.count ("/mixer_0/input_0/effect_0/EffectInstance/value"), 0u)
        << "instance handles are followed only from a server in this process";
    // Every channel's tapered defaults come in one reply to one request, asked for once the paths are known.
    EXPECT_EQ (
        fake.count ("get", "/?propfilter=GainTapered%2cFaderLevelTapered&propvalue=0&commands=0&levels=3&cmdID=8"), 1);
    EXPECT_EQ (subscribes.count ("/mixer_0/input_0/GainTapered/default"), 0u);

    update ("/mixer_0/input_1/FaderLevel/value", -3.0);
    EXPECT_EQ (rack.session.GetFaderLevel (1), -3.0f);

    // A second tree: the server hears every subscription again.
    sendTree();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fake.count ("subscribe", "/Tempo/value") == 2; }));
    EXPECT_EQ (testAccess (rack.client).GetSubscriptionCount ("/Tempo/value"), 1);
    rack.session.RemoveMeterListener (&ears);
}

// Meters change many times a second: the server sends them only while the rack has a view that shows them.
TEST_F (Rack_ClientProtocolTest, MetersAreSubscribedWhileSomeoneListensToThem)
{
    const juce::String level = "/mixer_0/input_0/meter_3/MeterLevel/value";
    const auto meterSubscriptions = [&]
    {
        int count = 0;

        for (const auto& message : fake.getMessages())
            count += message.word == "subscribe" && message.path.contains ("/meter_") ? 1 : 0;

        return count;
    };

    connect();
    sendTree();
    ASSERT_TRUE (fake.waitFor ("subscribe", "/mixer_0/DeviceName/value"));
    EXPECT_EQ (meterSubscriptions(), 0);

    // The first listener subscribes the three values of the four meters, the pair's right half included.
    MeterEars first, second;
    rack.session.AddMeterListener (&first);
    rack.session.AddMeterListener (&second);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return meterSubscriptions() == 12; })) << meterSubscriptions();
    EXPECT_EQ (fake.count ("subscribe", level), 1);

    update (level, -12.0);
    float meterLevel = 0.0f, peak = 0.0f;
    bool clip = false;
    rack.session.GetMeter (1, true, meterLevel, peak, clip);
    EXPECT_EQ (meterLevel, -12.0f);
    EXPECT_EQ (first.heard, std::vector<int> { 1 });

    // After the last listener the meters are unsubscribed and read as silent.
    rack.session.RemoveMeterListener (&first);
    EXPECT_EQ (testAccess (rack.client).GetSubscriptionCount (level), 1);
    rack.session.RemoveMeterListener (&second);
    EXPECT_TRUE (fake.waitFor ("unsubscribe", level));
    rack.session.GetMeter (1, true, meterLevel, peak, clip);
    EXPECT_EQ (meterLevel, -120.0f);
    EXPECT_EQ (testAccess (rack.client).GetSubscriptionCount (level), 0);

    // A new tree while nobody listens subscribes no meter.
    fake.clearMessages();
    sendTree();
    ASSERT_TRUE (fake.waitFor ("subscribe", "/mixer_0/DeviceName/value"));
    EXPECT_EQ (meterSubscriptions(), 0);
}

TEST_F (Rack_ClientProtocolTest, SubscriptionsAreCountedPerPath)
{
    connect();
    RecordingPathListener first (rack.client), second (rack.client);

    first.Subscribe ("/a/value");
    second.Subscribe ("/a/value");
    first.Subscribe ("/a/value");
    EXPECT_EQ (testAccess (rack.client).GetSubscriptionCount ("/a/value"), 2);

    first.Unsubscribe ("/a/value");
    first.Unsubscribe ("/a/value");
    second.Unsubscribe ("/a/value");
    second.Subscribe ("/b/value");

    ASSERT_TRUE (fake.waitFor ("subscribe", "/b/value"));
    EXPECT_EQ (fake.count ("subscribe", "/a/value"), 1);
    EXPECT_EQ (fake.count ("get", "/a/value"), 1) << "the same pair again only fetches the value";
    EXPECT_EQ (fake.count ("unsubscribe", "/a/value"), 1) << "only the last listener unsubscribes";
    EXPECT_EQ (testAccess (rack.client).GetSubscriptionCount ("/a/value"), 0);
}

TEST_F (Rack_ClientProtocolTest, EchoesOfOlderSetsAreDroppedAndTheLatestIsDelivered)
{
    connect();
    sendTree();
    const juce::String path = "/mixer_0/input_1/FaderLevelTapered/value";

    for (const float value : { 0.1f, 0.2f, 0.3f })
        rack.session.SetFaderLevelTapered (1, value);

    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto* third = fake.lastSet (path);
            return third != nullptr && (double) third->value > 0.25;
        }));
    const int last = lastTransaction (path);
    EXPECT_FLOAT_EQ ((float) (double) fake.lastSet (path)->value, 0.3f);
    EXPECT_EQ (rack.client.setManager.GetPending (testAccess (rack.client).GetCurrentSocket(), path), last);

    update (path, 0.1, last - 2);
    update (path, 0.2, last - 1);
    EXPECT_EQ (rack.session.GetFaderLevelTapered (1), 0.3f) << "stale echoes do not pull the value back";

    update (path, 0.35, last);
    EXPECT_EQ (rack.session.GetFaderLevelTapered (1), 0.35f);
    EXPECT_EQ (rack.client.setManager.GetPending (testAccess (rack.client).GetCurrentSocket(), path), 0);

    update (path, 0.5);
    EXPECT_EQ (rack.session.GetFaderLevelTapered (1), 0.5f) << "an update without a number is delivered";
    update (path, 0.6, last + 40);
    EXPECT_EQ (rack.session.GetFaderLevelTapered (1), 0.6f) << "a number with nothing pending is delivered";

    // A path that has a query already gets the number appended to it.
    rack.client.Set ("/x/value/?mode=1", 4, false);
    EXPECT_TRUE (fake.waitFor ("set", "/x/value/?mode=1&trnsID=" + juce::String (last + 1)));
}

TEST_F (Rack_ClientProtocolTest, ASetWithoutAnEchoIsReadBackOnceAfterHalfASecond)
{
    // The sets' ages are measured on a clock stepped by hand; the tracker's own timer may run meanwhile and sees
    // the same time.
    const auto now = std::make_shared<juce::int64> (1000);
    testAccess (rack.client.setManager).SetClock ([now] { return *now; });
    connect();
    sendTree();
    const juce::String path = "/mixer_0/input_0/Isolate/value";
    auto* socket = testAccess (rack.client).GetCurrentSocket();

    rack.session.SetIsolate (0, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fake.lastSet (path) != nullptr; }));
    const int number = lastTransaction (path);

    *now += Ntwk_Socket_SetMgr::readBackAgeMs - 1;
    rack.client.setManager.timerCallback();
    EXPECT_EQ (rack.client.setManager.GetPending (socket, path), number) << "not read back before its time";

    *now += 1;
    rack.client.setManager.timerCallback();
    EXPECT_EQ (rack.client.setManager.GetPending (socket, path), 0);
    ASSERT_TRUE (fake.waitFor ("get", path));

    // The read-back's answer sets the mirror to what the server holds.
    update (path, false);
    EXPECT_FALSE (rack.session.IsIsolated (0));
    EXPECT_EQ (fake.count ("get", path), 1);
}

TEST_F (Rack_ClientProtocolTest, MixerStateDrivesTheConnectionAndEditsAreRefusedWhileDisconnected)
{
    connect();
    sendTree();

    update ("/MixerState/value", 3);
    EXPECT_FALSE (rack.session.IsConnected());
    EXPECT_TRUE (testAccess (rack.session).IsReconnecting());

    update ("/MixerState/value", 1);
    EXPECT_TRUE (rack.session.IsConnected());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fake.count ("get", treeRequest) == 2; }));

    // The server goes away: an edit cannot be sent, so it is refused at once rather than shown as made and
    // silently undone on reconnection.
    fake.dropClient();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsConnected(); }));
    RecordingPathListener view (rack.client);
    view.Subscribe ("/mixer_0/input_1/Isolate/value");
    fake.clearMessages();
    rack.session.SetIsolate (1, true);
    EXPECT_FALSE (rack.session.IsIsolated (1));
    EXPECT_TRUE (view.heard.empty());

    // It keeps looking for the server, comes back and subscribes everything again.
    EXPECT_TRUE (testAccess (rack.session).IsReconnecting());
    ASSERT_TRUE (fake.waitFor ("subscribe", "/MixerState/value"));
    EXPECT_EQ (fake.lastSet ("/mixer_0/input_1/Isolate/value"), nullptr);
    sendTree();
    EXPECT_TRUE (fake.waitFor ("subscribe", "/mixer_0/input_1/Isolate/value"));
    EXPECT_TRUE (rack.session.IsConnected());
}

TEST_F (Rack_ClientProtocolTest, AChangedMultiUnitOrderReloadsEverythingOnce)
{
    connect();
    sendTree();
    ASSERT_TRUE (fake.waitFor ("subscribe", "/mixer_0/MultiUnitOrder/value"));

    update ("/mixer_0/MultiUnitOrder/value", 0);
    update ("/mixer_0/MultiUnitOrder/value", 0);
    EXPECT_EQ (fake.count ("subscribe", "/MixerState/value"), 1);

    update ("/mixer_0/MultiUnitOrder/value", 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fake.count ("get", treeRequest) == 2; }));
    EXPECT_EQ (fake.count ("subscribe", "/MixerState/value"), 2);
}

TEST_F (Rack_ClientProtocolTest, AServerOfAnotherNetworkIDIsDroppedUntilThePreferencesNameIt)
{
    // The tree reply arrives before the server says who it is.
    fake.setAnswersIdentity (false);
    rack.start (fake.getPort());
    ASSERT_TRUE (fake.waitFor ("get", "networkID"));
    fake.sendData ("/", smallTree(), parameters ("cmdID", 1));
    fake.sendData ("networkID", "another-machine");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! fake.hasClient(); }));
    EXPECT_FALSE (rack.session.IsConnected());
    EXPECT_EQ (rack.getTreesRead(), 0) << "a server that is not current cannot rebuild the index";
    EXPECT_FALSE (testAccess (rack.client.mixerPaths).HasTree());

    fake.setNetworkID ("another-machine");
    fake.setAnswersIdentity (true);
    rack.preferences.SetNetworkID ("another-machine");
    EXPECT_TRUE (fake.waitFor ("get", "/Snapshot/values/?cmdID=3"));
    EXPECT_TRUE (rack.session.IsConnected());
}

// In a program with an engine of its own, the rack takes the fixed local server only once it answered with this
// process's ID: another program holding the engine's port may answer with this machine's network ID. Until then
// the rack sends the server nothing but its identity and shows nothing; a new connection is asked again.
TEST_F (Rack_ClientProtocolTest, WithAnEngineInThisProgramOnlyThatEnginesAnswerIsTaken)
{
    constexpr int hangGuardMs = 60000; // only guards against a hang: nothing here waits for a time to pass
    CMxNtwk_Server engine (0);         // started, and not listening: there is no mixer to serve
    ASSERT_TRUE (engine.start());
    fake.setAnswersIdentity (false);
    rack.start (fake.getPort());
    ASSERT_TRUE (fake.waitFor ("get", "processID", hangGuardMs));

    // What the rack sent before a marker has reached the fake once the marker has.
    int markers = 0;
    const auto sentNothingElse = [&]
    {
        const auto marker = "marker" + juce::String (++markers);
        Ntwk_Command_Get get (marker);
        testAccess<Ntwk_Client> (rack.client).getSocket ("LOCAL")->send (get);
        EXPECT_TRUE (fake.waitFor ("get", marker, hangGuardMs));
        EXPECT_FALSE (rack.client.HasServer());
        EXPECT_FALSE (rack.session.IsConnected());
        EXPECT_EQ (fake.count ("subscribe", "/MixerState/value"), 0) << "the rack sent to a mixer not its own";
        EXPECT_EQ (fake.count ("get", treeRequest), 0);
    };
    const auto peerSaid = [&] (const juce::String& networkID, const juce::String& processID)
    {
        return pumpMessagesUntil (
            [&]
            {
                const auto* socket = testAccess<Ntwk_Client> (rack.client).getSocket ("LOCAL");
                return socket->getPeerNetworkID() == networkID && socket->getPeerProcessID() == processID;
            });
    };

    fake.sendData ("networkID", Ntwk_GetNetworkID());
    ASSERT_TRUE (peerSaid (Ntwk_GetNetworkID(), {}));
    sentNothingElse();

    fake.sendData ("processID", "another-process");
    ASSERT_TRUE (peerSaid (Ntwk_GetNetworkID(), "another-process"));
    sentNothingElse();

    fake.sendData ("processID", Ntwk_GetProcessID());
    EXPECT_TRUE (fake.waitFor ("get", treeRequest, hangGuardMs));
    EXPECT_TRUE (rack.client.HasServer());

    // After a reconnection, whatever answers on the port is asked again: the process that answered before may
    // have let the port go.
    fake.dropClient();
    fake.clearMessages();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.client.HasServer(); }));
    ASSERT_TRUE (fake.waitFor ("get", "processID", hangGuardMs));
    EXPECT_TRUE (testAccess<Ntwk_Client> (rack.client).getSocket ("LOCAL")->getPeerProcessID().isEmpty())
        << "the last connection's answer is kept";
    fake.sendData ("networkID", Ntwk_GetNetworkID());
    fake.sendData ("processID", "another-process");
    ASSERT_TRUE (peerSaid (Ntwk_GetNetworkID(), "another-process"));
    sentNothingElse();
}

TEST_F (Rack_ClientProtocolTest, MalformedAndHostileMessagesChangeNothing)
{
    connect();
    sendTree();

    fake.sendText ("\xff\xfe garbage");
    fake.sendText ("{\"path\": ");
    fake.sendText ("[1, 2, 3]");
    fake.sendData ("/", "not a tree", parameters ("cmdID", "1x"));
    fake.sendData ("/", juce::var(), parameters ("cmdID", 1e10));
    update ("/mixer_0/input_1/FaderLevel/value", juce::JSON::parse (R"({"deep": [[[[1]]]]})"));
    update ("/mixer_0/input_1/Latency/value", (juce::int64) 1 << 40);
    update ("/mixer_0/input_0/effect_0/EffectName/value", juce::String::repeatedString ("x", 5000));

    EXPECT_EQ (rack.getTreesRead(), 1);
    EXPECT_EQ (rack.session.GetNumChannels(), 2);
    EXPECT_EQ (rack.session.GetFaderLevel (1), -120.0f);
    EXPECT_EQ (rack.session.GetLatency (1), 0);
    EXPECT_EQ (rack.session.GetEffectName (0, 0).length(), 1023);
    EXPECT_TRUE (rack.session.IsConnected());
}

// Plain values go straight to the store that keeps them, by a taker found once per path: each change of who
// listens to a path, or of the store's keys, must be seen by the next value.
TEST_F (Rack_ClientProtocolTest, PlainValuesReachWhoListensNowThroughEveryChangeOfTheirWay)
{
    const juce::String level = "/mixer_0/input_0/meter_3/MeterLevel/value";
    const auto meterLevel = [&]
    {
        float value = 0.0f, peak = 0.0f;
        bool clip = false;
        rack.session.GetMeter (1, true, value, peak, clip);
        return value;
    };

    connect();
    sendTree();
    MeterEars ears;
    rack.session.AddMeterListener (&ears);
    ASSERT_TRUE (fake.waitFor ("subscribe", level));

    update (level, -12.0);
    EXPECT_EQ (meterLevel(), -12.0f);

    // A second listener of the path hears every value too, and the store still takes them.
    RecordingPathListener other (rack.client);
    other.Subscribe (level);
    update (level, -20.0);
    EXPECT_EQ (meterLevel(), -20.0f);
    ASSERT_EQ (other.heard.size(), 1u);
    EXPECT_EQ ((double) other.heard.back().second, -20.0);

    // A throttled one hears them in batches.
    testAccess<Rack_Path_Listener> (other).SetThrottle (true, 20);
    update (level, -25.0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return other.batches.size() == 1; }));
    EXPECT_EQ (meterLevel(), -25.0f);
    other.Unsubscribe (level);
    update (level, -30.0);
    EXPECT_EQ (meterLevel(), -30.0f);
    EXPECT_EQ (other.heard.size(), 2u) << "the one that left hears nothing more";

    // Once nobody listens, the store keeps nothing of the path; a new tree and a new listener take it again.
    rack.session.RemoveMeterListener (&ears);
    update (level, -40.0);
    EXPECT_EQ (meterLevel(), -120.0f);
    sendTree();
    rack.session.AddMeterListener (&ears);
    update (level, -50.0);
    EXPECT_EQ (meterLevel(), -50.0f);
    rack.session.RemoveMeterListener (&ears);
}
