#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"
#include "TestTreeServer.h"

#include "MalformedNumbers.h"
#include "MessagePump.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
// The data segments a TCP endpoint received so far; with the sender's Nagle off, each write of the sender makes
// at least one.
juce::uint32 dataSegmentsReceived (const TestPeer& peer)
{
    tcp_info info {};
    socklen_t size = sizeof (info);
    EXPECT_EQ (::getsockopt (peer.getHandle(), IPPROTO_TCP, TCP_INFO, &info, &size), 0);
    return info.tcpi_data_segs_in;
}

class Ntwk_QX_ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.publish();
        ASSERT_TRUE (server.isListening());
    }

    JsonTextClient connect() { return JsonTextClient (server.getPort()); }

    TempHome home;
    TestTreeServer server;
};
} // namespace

TEST_F (Ntwk_QX_ServerTest, GetAnswersDescriptionsValuesAndKeys)
{
    auto client = connect();

    struct Case
    {
        std::string command;
        juce::String expectedPath;
        juce::String expectedData;
    };

    const Case cases[] = {
        { "get /mixer_0/input_0/Gain", "/mixer_0/input_0/Gain",
          R"({"type": "float", "min": 0, "max": 10, "value": 0.5})" },
        { "get /mixer_0/input_0/Gain/value", "/mixer_0/input_0/Gain/value", "0.5" },
        { "get /mixer_0/input_0/Gain/type", "/mixer_0/input_0/Gain/type", R"("float")" },
        { "get /mixer_0/input_1/Level/readonly", "/mixer_0/input_1/Level/readonly", "true" },
        { "get /mixer_0/input_0/Gain?propinfo=0", "/mixer_0/input_0/Gain", R"({"value": 0.5})" },
        { "get /mixer_0/input_0/Gain?propvalue=0", "/mixer_0/input_0/Gain",
          R"({"type": "float", "min": 0, "max": 10})" },
        { "get /Mode/", "/Mode", R"({"type": "int32", "value": 1})" },
        // The object's own properties, its commands, and its children as empty entries (levels 1).
        { "get /", "/",
          R"({"properties": {"Name": {"type": "string", "value": "Desk"}, "Mode": {"type": "int32", "value": 1},)"
          R"( "Networking": {"type": "bool", "value": true}}, "commands": ["twice"], "children": {"mixer_0": {}}})" },
        { "get /mixer_0?properties=0&commands=0&children=0", "/mixer_0", "{}" },
        // A property without a description is left out; the filter keeps only the names it lists.
        { "get /mixer_0/input_1?propfilter=Gain,Mute&children=0", "/mixer_0/input_1",
          R"({"properties": {"Gain": {"type": "float", "min": 0, "max": 10, "value": 1.0}, "Mute": {"type": "bool", "value": false}}})" },
        { "get /mixer_0?levels=2&propfilter=Name", "/mixer_0",
          R"({"properties": {"Name": {"type": "string", "value": "Main"}}, "children": {"input_0": {"properties":)"
          R"( {"Name": {"type": "string", "value": "In 1"}}}, "input_1": {"properties": {"Name": {"type": "string",)"
          R"( "value": "In 2"}}}}})" },
        { "get /?recursive=1&properties=0&commands=0", "/",
          R"({"children": {"mixer_0": {"children": {"input_0": {}, "input_1": {}}}}})" },
        { "get ping", "pong", "true" },
        { "get /ping", "log", R"("ERROR: Unable to resolve path for get - /ping")" },
        { "get /mixer_0/input_7/Gain?x=1", "log",
          R"("ERROR: Unable to resolve path for get - /mixer_0/input_7/Gain")" },
        { "get /mixer_0/input_0/Gain/nokey", "log",
          R"("ERROR: Unable to resolve path for get - /mixer_0/input_0/Gain/nokey")" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        client.send (c.command);
        const auto message = client.next();
        EXPECT_EQ (message["path"].toString(), c.expectedPath);
        EXPECT_EQ (json (message["data"]), json (juce::JSON::fromString (c.expectedData)));
    }

    // The query comes back as parameters; "pong" from a client is ignored.
    client.send ("get /mixer_0/input_0/Gain/value?cmdID=9");
    EXPECT_EQ (json (client.next()["parameters"]), json (juce::JSON::parse (R"({"cmdID": 9})")));
    client.send ("get pong");
    EXPECT_TRUE (client.staysQuiet());
}

TEST_F (Ntwk_QX_ServerTest, SetsAreCarriedOutAnsweredAndRefused)
{
    auto client = connect();
    auto& input = *server.node ("/mixer_0/input_0");

    // An unsubscribed client gets the new value at once, under its own path and query.
    client.send ("set /mixer_0/input_0/Gain/value?cmdID=4 2.5");
    auto reply = client.next();
    EXPECT_EQ (reply["path"].toString(), "/mixer_0/input_0/Gain/value");
    EXPECT_EQ ((int) reply["parameters"]["cmdID"], 4);
    EXPECT_DOUBLE_EQ ((double) reply["data"], 2.5);
    EXPECT_DOUBLE_EQ ((double) input.values[kTreeGain], 2.5);

    // A value of the wrong kind changes nothing and is answered with the current value.
    client.send ("set /mixer_0/input_0/Mute/value 1.5");
    EXPECT_FALSE ((bool) client.nextData ("/mixer_0/input_0/Mute/value"));
    EXPECT_FALSE ((bool) input.values[kTreeMute]);

    struct Case
    {
        std::string command;
        juce::String log;
    };

    const Case failures[] = {
        { "set /mixer_0/input_0/Level/value 1.0",
          "ERROR: Unable to set value for /mixer_0/input_0/Level/value.  status = -3" },
        { "set /mixer_0/input_9/Gain/value?a=b 1.0",
          "ERROR: Unable to resolve path for set: /mixer_0/input_9/Gain/value?a=b" },
        { "set /mixer_0 1", "ERROR: Unable to resolve path for set: /mixer_0" },
    };

    for (const auto& c : failures)
    {
        SCOPED_TRACE (c.command);
        client.send (c.command);
        EXPECT_EQ (client.nextLog(), c.log);
    }

    EXPECT_DOUBLE_EQ ((double) input.values[kTreeLevel], 0.25);
}

// A subscriber is answered by the flush that carries the change its set made; a set that changes nothing makes no
// update, so it is answered at once like anyone else's.
TEST_F (Ntwk_QX_ServerTest, ASetThatIsCarriedOutIsAlwaysAnswered)
{
    auto client = connect();
    client.send ("subscribe /mixer_0/input_0");
    client.drain();

    client.send ("set /mixer_0/input_0/Mute/value?cmdID=8 2.5");
    const auto unchanged = client.next();
    EXPECT_EQ (unchanged["path"].toString(), "/mixer_0/input_0/Mute/value");
    EXPECT_EQ ((int) unchanged["parameters"]["cmdID"], 8);
    EXPECT_FALSE ((bool) unchanged["data"]);

    client.send ("set /mixer_0/input_0/Gain/value?cmdID=9 2.5");
    const auto echo = client.next();
    EXPECT_EQ ((int) echo["parameters"]["cmdID"], 9);
    EXPECT_DOUBLE_EQ ((double) echo["data"], 2.5);
    EXPECT_TRUE (client.staysQuiet (150)) << "the change is answered once, by its echo";

    // A set that ends the part of the tree it reached (a quit ends the whole tree) happened: it is answered with
    // what was set, not with a path that no longer resolves.
    auto& mixer = *server.node ("/mixer_0");
    std::unique_ptr<TestTreeNode> detached;
    server.onSet = [&]
    {
        detached = std::move (mixer.children.back());
        mixer.children.pop_back();
    };
    client.send ("set /mixer_0/input_1/Gain/value?cmdID=10 7");
    const auto ended = client.next();
    server.onSet = nullptr;
    EXPECT_EQ (ended["path"].toString(), "/mixer_0/input_1/Gain/value") << juce::JSON::toString (ended);
    EXPECT_EQ ((int) ended["parameters"]["cmdID"], 10);
    EXPECT_DOUBLE_EQ ((double) ended["data"], 7.0);
    ASSERT_NE (detached, nullptr);
    EXPECT_EQ (server.node ("/mixer_0/input_1"), nullptr);
}

// When updates come again after the flush paused, the first flush keeps to the interval grid of the last tick:
// an update waits what is left of the current interval, never a whole interval more.
TEST (Ntwk_QX_ServerFlushTest, AResumedFlushKeepsToTheIntervalGrid)
{
    constexpr auto interval = Ntwk_QX_Server::flushIntervalMs;

    const struct
    {
        double msSinceLastTick;
        int expectedDelayMs;
    } cases[] = {
        { -1.0, interval },                 // never flushed: one whole interval
        { 0.0, interval },                  // just ticked
        { 10.0, interval - 10 },            // within the interval after the last tick
        { interval - 0.2, 1 },              // the next grid point is now: at once, but never a zero delay
        { interval + 20.0, interval - 20 }, // a grid point passed while paused
        { 100.0 * interval + 30.0, interval - 30 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Ntwk_QX_Server::firstFlushDelayMs (c.msSinceLastTick), c.expectedDelayMs)
            << "after " << c.msSinceLastTick << " ms";
}

TEST_F (Ntwk_QX_ServerTest, UpdatesAreCoalescedAndTheSettersEchoMarked)
{
    auto setter = connect();
    auto watcher = connect();

    for (auto* client : { &setter, &watcher })
    {
        client->send ("subscribe /mixer_0/input_0/Gain");
        EXPECT_DOUBLE_EQ ((double) client->nextData ("/mixer_0/input_0/Gain/value"), 0.5);
    }

    // Two changes within one flush interval reach each subscriber once, with the newer value; the setter's copy
    // carries its own query.
    server.onSet = [this] { server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 9.0); };
    setter.send ("set /mixer_0/input_0/Gain/value?cmdID=4 3.0");

    const auto echo = setter.next();
    EXPECT_EQ (echo["path"].toString(), "/mixer_0/input_0/Gain/value");
    EXPECT_EQ ((int) echo["parameters"]["cmdID"], 4);
    EXPECT_DOUBLE_EQ ((double) echo["data"], 3.0);

    const auto plain = watcher.next();
    EXPECT_EQ (plain["path"].toString(), "/mixer_0/input_0/Gain/value");
    EXPECT_FALSE (plain.hasProperty ("parameters"));
    EXPECT_DOUBLE_EQ ((double) plain["data"], 3.0);

    EXPECT_TRUE (setter.staysQuiet (150));
    EXPECT_TRUE (watcher.staysQuiet (0));
    server.onSet = nullptr;

    // A set of the property path without "/value" is not marked as the setter's echo.
    setter.send ("set /mixer_0/input_0/Gain?cmdID=5 4.0");
    const auto unmarked = setter.next();
    EXPECT_FALSE (unmarked.hasProperty ("parameters"));
    EXPECT_DOUBLE_EQ ((double) unmarked["data"], 4.0);
    EXPECT_DOUBLE_EQ ((double) watcher.nextData ("/mixer_0/input_0/Gain/value"), 4.0);

    // Changes made by the model reach every subscriber without parameters.
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 6.0);
    for (auto* client : { &setter, &watcher })
        EXPECT_FALSE (client->next().hasProperty ("parameters"));
}

// Clients that keep the message queue full (the queue is drained in one pass while it holds messages) must not
// hold back the updates their sets cause.
TEST_F (Ntwk_QX_ServerTest, UpdatesKeepFlowingWhileTheMessageQueueNeverEmpties)
{
    auto watcher = connect();
    watcher.send ("subscribe /mixer_0/input_0/Gain");
    watcher.next();

    // Each message changes the value and posts the next before it returns, for about half a second: the message
    // queue never runs empty meanwhile, as under many busy clients.
    int changes = 0;
    std::function<void()> keepQueueFull = [&]
    {
        server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, (double) (++changes % 10));
        juce::Thread::sleep (1);

        if (changes < 500)
            juce::MessageManager::callAsync (keepQueueFull);
    };

    juce::MessageManager::callAsync (keepQueueFull);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return changes >= 500; }));

    const auto updates = watcher.drain();
    EXPECT_GE (updates.size(), 4u) << "the flush runs every " << Ntwk_QX_Server::flushIntervalMs
                                   << " ms while the changes go on";
}

TEST_F (Ntwk_QX_ServerTest, ObjectSubscriptionsCoverEachExposedProperty)
{
    auto client = connect();

    // One current value per exposed property that has a value (Hidden has one but no description: still sent).
    client.send ("subscribe /mixer_0/input_1");
    juce::StringArray paths;

    for (int i = 0; i < 5; ++i)
        paths.add (client.next()["path"].toString());

    EXPECT_EQ (paths.joinIntoString (" "), "/mixer_0/input_1/Name/value /mixer_0/input_1/Gain/value "
                                           "/mixer_0/input_1/Mute/value /mixer_0/input_1/Level/value "
                                           "/mixer_0/input_1/Hidden/value");
    EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_1/Gain"), 1);

    // Levels reach the children; the default covers the object alone.
    client.send ("subscribe /mixer_0?levels=2");
    int received = 0;

    while (! client.next (300).isVoid())
        ++received;

    EXPECT_EQ (received, 1 + 2 * 5);

    client.send ("unsubscribe /mixer_0/input_1");
    EXPECT_TRUE (client.staysQuiet());
    EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_1/Gain"), 0);
    EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_0/Gain"), 1);

    server.changeValue (*server.node ("/mixer_0/input_1"), kTreeGain, 7.0);
    EXPECT_TRUE (client.staysQuiet());

    // Unknown paths: a subscribe is answered with an error, an unsubscribe with nothing.
    client.send ("subscribe /mixer_0/input_5/Gain/value");
    EXPECT_EQ (client.nextLog(), "ERROR: Unable to resolve path for connection - /mixer_0/input_5/Gain");
    client.send ("unsubscribe /mixer_0/input_5/Gain");
    EXPECT_TRUE (client.staysQuiet());
}

// A query switch or level count that is no whole number refuses the get or subscribe with the text named, instead
// of describing or subscribing to a prefix of what was asked for.
TEST_F (Ntwk_QX_ServerTest, QueryNumbersThatAreNoWholeNumberRefuseTheCommand)
{
    auto client = connect();
    std::vector<juce::String> numbers;

    for (const auto* text : malformedIntegers())
        numbers.push_back (text);

    numbers.push_back ("1.5");
    numbers.push_back ("true");

    for (const auto& number : numbers)
    {
        const auto query = number.replace (" ", "%20");

        for (const juce::String name : { "levels", "children", "recursive" })
        {
            SCOPED_TRACE ((name + "=" + number).toStdString());
            client.send (("get /mixer_0?" + name + "=" + query).toStdString());
            EXPECT_EQ (client.nextLog(),
                       "ERROR: Unable to get /mixer_0 - " + name + ": \"" + number + "\" is not a whole number");
        }

        client.send (("subscribe /mixer_0/input_0?propvalue=1&levels=" + query).toStdString());
        EXPECT_EQ (client.nextLog(),
                   "ERROR: Unable to subscribe to /mixer_0/input_0 - levels: \"" + number + "\" is not a whole number");
        EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_0/Gain"), 0) << number;
    }

    // The program's own forms still read.
    client.send ("get /mixer_0?properties=0&commands=0&children=0&levels=-1");
    EXPECT_EQ (json (client.nextData ("/mixer_0")), "{}");
}

TEST_F (Ntwk_QX_ServerTest, LostConnectionsArePrunedFromSubscriptions)
{
    auto leaving = connect();
    auto staying = connect();

    for (auto* client : { &leaving, &staying })
    {
        client->send ("subscribe /Mode");
        client->next();
        client->send ("subscribe /mixer_0/input_0/Gain");
        client->next();
    }

    // The leaving client's set is queued as its echo, then it goes before the flush: the other still gets it.
    server.onSet = [&] { leaving.peer.close(); };
    leaving.send ("set /mixer_0/input_0/Gain/value?cmdID=1 8.0");
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (server).countSubscribers ("/mixer_0/input_0/Gain") == 1; }));
    EXPECT_DOUBLE_EQ ((double) staying.nextData ("/mixer_0/input_0/Gain/value"), 8.0);
    EXPECT_EQ (server.getSockets().size(), 1u);
    server.onSet = nullptr;

    // Pruning keeps subscriptions to the root's properties only.
    server.pruneSubscriptions();
    EXPECT_EQ (testAccess (server).countSubscribers ("/Mode"), 1);
    EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_0/Gain"), 0);
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 1.0);
    server.changeValue (server.root, kTreeMode, 5);
    EXPECT_EQ ((int) staying.nextData ("/Mode/value"), 5);
    EXPECT_TRUE (staying.staysQuiet());

    // Stopping forgets every subscription.
    server.stop();
    EXPECT_EQ (testAccess (server).countSubscribers ("/Mode"), 0);
}

TEST_F (Ntwk_QX_ServerTest, PostsAreAnsweredWithTheirResult)
{
    auto client = connect();

    client.send (R"(post / {"command": "twice", "value": 21})");
    const auto reply = client.next();
    EXPECT_EQ (reply["path"].toString(), "/");
    EXPECT_EQ (json (reply["data"]), json (juce::JSON::parse (R"({"command": "twice", "value": 21, "result": 0})")));
    EXPECT_EQ ((int) server.root.values[kTreeMode], 42);

    client.send (R"(post /mixer_0?x=1 {"command": "twice"})");
    EXPECT_EQ ((int) client.nextData ("/mixer_0")["result"], -4);

    // Data that is no object: the post still runs, and the client hears it could not be answered.
    client.send ("post / 5");
    EXPECT_EQ (client.nextLog(), "ERROR: Unable to parse data for post command /.  status = -4");
    EXPECT_EQ (server.postsRun, 3);

    client.send (R"(post /mixer_3 {"command": "twice"})");
    EXPECT_EQ (client.nextLog(), "ERROR: Unable to resolve path for set: /mixer_3");
    EXPECT_EQ (server.postsRun, 3);
}

// However the work that took a post's answer ends, its peer hears one answer, and the commands it sent meanwhile
// are carried out after it, in order.
TEST_F (Ntwk_QX_ServerTest, AnAnswerThatComesLaterIsGivenOnceHoweverItsWorkEnds)
{
    const juce::String notCarriedOut = "not carried out: its work ended without an answer";

    const struct
    {
        const char* then;
        std::function<void (TestTreeServer&)> afterwards; // what becomes of a kept answer
        int result;
        juce::String reason;
    } cases[] = {
        { "keep", [] (TestTreeServer& s) { s.answersLater.front() (3); }, 3, {} },
        { "answer", nullptr, 5, {} },
        { "keep", [] (TestTreeServer& s) { s.answersLater.clear(); }, -4, notCarriedOut },
        { "drop", nullptr, -4, notCarriedOut },
    };

    auto client = connect();
    int cmdID = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.then + (c.afterwards != nullptr ? " then "s + std::to_string (c.result) : ""s));
        server.answersLater.clear();
        client.send (R"(post / {"command": "later", "then": ")"s + c.then + R"(", "value": 5})");
        ++cmdID;
        client.send ("set /mixer_0/input_0/Gain/value?cmdID=" + std::to_string (cmdID) + " " + std::to_string (cmdID));

        if (c.afterwards != nullptr)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return server.answersLater.size() == 1; }));
            EXPECT_TRUE (client.staysQuiet (100)) << "the set waits for the post's answer";
            c.afterwards (server);
        }

        const auto answer = client.nextData ("/");
        EXPECT_EQ ((int) answer["result"], c.result) << juce::JSON::toString (answer);
        EXPECT_EQ (answer["reason"].toString(), c.reason);

        if (c.reason.isNotEmpty())
        {
            EXPECT_EQ (client.nextLog(), "ERROR: " + c.reason);
        }

        const auto set = client.next();
        EXPECT_EQ ((int) set["parameters"]["cmdID"], cmdID) << juce::JSON::toString (set);
        EXPECT_DOUBLE_EQ ((double) set["data"], (double) cmdID);
        EXPECT_TRUE (client.staysQuiet (0));
    }
}

// A set carried out inside another (a later answer given there lets the set its peer left waiting go) changes
// what it sets, and the changes of each set are its own client's echo: the outer one's again once the inner one
// is done.
TEST_F (Ntwk_QX_ServerTest, ASetCarriedOutInsideAnotherKeepsItsOwnEcho)
{
    const auto subscribe = [] (JsonTextClient& client)
    {
        for (const auto* property : { "Gain", "Mute" })
        {
            client.send ("subscribe /mixer_0/input_0/"s + property);
            client.next();
        }
    };

    // The inner set's client connects once the outer one is served, so its socket is the one that came after.
    auto outer = connect();
    subscribe (outer);
    const auto outerSockets = server.getSockets();
    ASSERT_EQ (outerSockets.size(), 1u);
    auto inner = connect();
    subscribe (inner);
    Ntwk_Socket* innerSocket = nullptr;

    for (auto* socket : server.getSockets())
        if (std::find (outerSockets.begin(), outerSockets.end(), socket) == outerSockets.end())
            innerSocket = socket;

    ASSERT_NE (innerSocket, nullptr);
    Ntwk_Command innerSet;
    const std::string innerText = "set /mixer_0/input_0/Mute/value?cmdID=2 true";
    ASSERT_EQ (innerSet.parse (innerText.data(), innerText.size()), kNtwkCommandSet);

    bool innerRan = false;
    server.onSet = [&]
    {
        if (! std::exchange (innerRan, true))
            server.commandReceived (*innerSocket, innerSet);
    };

    outer.send ("set /mixer_0/input_0/Gain/value?cmdID=1 4.0");

    for (auto* client : { &outer, &inner })
    {
        const bool isOuter = client == &outer;
        SCOPED_TRACE (isOuter ? "outer" : "inner");
        const auto gain = client->next();
        const auto mute = client->next();
        EXPECT_EQ (gain["path"].toString(), "/mixer_0/input_0/Gain/value") << juce::JSON::toString (gain);
        EXPECT_DOUBLE_EQ ((double) gain["data"], 4.0);
        EXPECT_EQ (gain.hasProperty ("parameters"), isOuter);
        EXPECT_EQ (mute["path"].toString(), "/mixer_0/input_0/Mute/value") << juce::JSON::toString (mute);
        EXPECT_TRUE ((bool) mute["data"]);
        EXPECT_EQ (mute.hasProperty ("parameters"), ! isOuter);
        EXPECT_TRUE (client->staysQuiet (100));
    }

    server.onSet = nullptr;
    EXPECT_TRUE ((bool) server.node ("/mixer_0/input_0")->values[kTreeMute]);
}

TEST_F (Ntwk_QX_ServerTest, AClientCanTurnTheServerOffAndItComesBack)
{
    auto client = connect();
    auto other = connect();

    for (const auto* path : { "/Networking", "/mixer_0/input_0/Gain" })
    {
        other.send ("subscribe "s + path);
        other.next();
    }

    // The set is answered on the connection it came from; only then does every connection close.
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 3.0);
    client.send ("set /Networking/value?cmdID=2 false");
    EXPECT_FALSE ((bool) client.nextData ("/Networking/value"));
    EXPECT_TRUE (client.peer.waitForClose());
    EXPECT_TRUE (other.peer.waitForClose());
    EXPECT_FALSE (server.isListening());
    EXPECT_TRUE (server.getSockets().empty());
    EXPECT_EQ (testAccess (server).countSubscribers ("/Networking"), 0);
    EXPECT_EQ (testAccess (server).countSubscribers ("/mixer_0/input_0/Gain"), 0);

    // Updates queued meanwhile are flushed after the next publish, to nobody that is gone.
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 4.0);
    server.changeValue (server.root, kTreeNetworking, true);
    ASSERT_TRUE (server.isListening());
    pumpMessagesToSeeNothingHappens (2 * Ntwk_QX_Server::flushIntervalMs);

    auto again = connect();
    again.send ("get /Networking/value");
    EXPECT_TRUE ((bool) again.nextData ("/Networking/value"));
}

TEST_F (Ntwk_QX_ServerTest, HttpAndWebSocketClientsAreServed)
{
    // An HTTP GET receives the owner's default page.
    auto browser = TestPeer::connectTo (server.getPort());
    browser.send ("GET /mixer_0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE (browser.receiveUntil ("</html>\r\n").find ("Socket owner needs to override!!!"), std::string::npos);

    // A WebSocket client subscribes and receives its values and later updates as text frames.
    auto page = TestPeer::connectTo (server.getPort());
    page.send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    EXPECT_NE (page.receiveUntil ("\r\n\r\n").find ("101 Switching Protocols"), std::string::npos);

    const auto frameText = [&page]
    {
        const auto head = page.receive (2);

        if (head.size() < 2)
            return juce::var();

        const auto text = page.receive ((size_t) (unsigned char) head[1]);
        return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    };

    const std::string subscribe = "subscribe /mixer_0/input_1/Mute";
    const unsigned char mask[4] = { 1, 2, 3, 4 };
    std::string frame { (char) 0x81, (char) (0x80 | subscribe.size()) };
    frame.append (reinterpret_cast<const char*> (mask), 4);

    for (size_t i = 0; i < subscribe.size(); ++i)
        frame.push_back ((char) (subscribe[i] ^ mask[i & 3]));

    page.send (frame);
    EXPECT_EQ (frameText()["path"].toString(), "/mixer_0/input_1/Mute/value");

    server.changeValue (*server.node ("/mixer_0/input_1"), kTreeMute, true);
    const auto update = frameText();
    EXPECT_EQ (update["path"].toString(), "/mixer_0/input_1/Mute/value");
    EXPECT_TRUE ((bool) update["data"]);
}

TEST_F (Ntwk_QX_ServerTest, AFlushReachesEachSubscriberInOneWrite)
{
    auto first = connect();
    auto second = connect();
    const juce::StringArray paths { "/Mode", "/mixer_0/input_0/Gain", "/mixer_0/input_0/Mute",
                                    "/mixer_0/input_1/Gain" };

    for (auto* client : { &first, &second })
    {
        for (const auto& path : paths)
        {
            client->send ("subscribe " + path.toStdString());
            client->next();
        }
    }

    const auto before = std::make_pair (dataSegmentsReceived (first.peer), dataSegmentsReceived (second.peer));
    server.changeValue (server.root, kTreeMode, 7);
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeGain, 2.0);
    server.changeValue (*server.node ("/mixer_0/input_0"), kTreeMute, true);
    server.changeValue (*server.node ("/mixer_0/input_1"), kTreeGain, 3.0);

    for (auto* client : { &first, &second })
    {
        juce::StringArray received;

        for (int i = 0; i < paths.size(); ++i)
            received.add (client->next()["path"].toString());

        received.sort (false);
        EXPECT_EQ (received.joinIntoString (" "),
                   "/Mode/value /mixer_0/input_0/Gain/value /mixer_0/input_0/Mute/value /mixer_0/input_1/Gain/value");
    }

    EXPECT_EQ (dataSegmentsReceived (first.peer) - before.first, 1u);
    EXPECT_EQ (dataSegmentsReceived (second.peer) - before.second, 1u);
}

// Every client reads the bytes of a flush: for each changed path, in the order of the paths, what the command
// writer makes of its newest value, whatever the value and however it was queued.
TEST_F (Ntwk_QX_ServerTest, AFlushWritesWhatTheCommandWriterMakesInTheOrderOfThePaths)
{
    auto client = connect();
    const juce::StringArray paths { "/Mode",
                                    "/Name",
                                    "/mixer_0/input_0/Gain",
                                    "/mixer_0/input_0/Mute",
                                    "/mixer_0/input_0/Name",
                                    "/mixer_0/input_1/Gain",
                                    "/mixer_0/input_1/Level",
                                    "/mixer_0/input_1/Name" };

    for (const auto& path : paths)
    {
        client.send ("subscribe " + path.toStdString());
        client.next();
    }

    auto& first = *server.node ("/mixer_0/input_0");
    auto& second = *server.node ("/mixer_0/input_1");

    // One path has only an update queued with its command; another also has later changes, which replace it.
    server.changeValue (first, kTreeMute, false);
    server.changeValue (second, kTreeGain, 9.0);

    const std::vector<std::tuple<TestTreeNode*, int, juce::var>> changes {
        { &second, kTreeGain, (double) -12.34f },
        { &first, kTreeGain, -77.0 },
        { &server.root, kTreeMode, 7 },
        { &first, kTreeGain, 0.0 },
        { &second, kTreeLevel, 2.5e-7 },
        { &first, kTreeName, "In 1" },
        { &second, kTreeName, juce::String::fromUTF8 ("\"Caf\xc3\xa9\" \\ 2") },
        { &server.root, kTreeName, "" },
        { &second, kTreeLevel, (double) 0.1f },
        { &first, kTreeGain, 1234.5678 },
    };

    for (const auto& [node, id, value] : changes)
        server.queueValue (*node, id, value);

    std::map<juce::String, juce::var> newest;

    for (const auto& path : paths)
    {
        const auto slash = path.lastIndexOfChar ('/');
        auto* node = server.node (slash == 0 ? juce::String ("/") : path.substring (0, slash));
        newest[path + "/value"] = node->values[server.getMaps().nameToId (path.substring (slash + 1))];
    }

    std::string expected;

    for (const auto& [path, value] : newest)
    {
        Ntwk_Command_Update update (Ntwk_Path (path), value);
        const auto& wire = update.serialise();
        expected.append (static_cast<const char*> (wire.getData()), wire.getSize());
    }

    EXPECT_EQ (client.peer.receive (expected.size()), expected);
    EXPECT_TRUE (client.staysQuiet (150));
}
