#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/network/Ntwk_NetworkID.h"

#include "platform/paths/Paths.h"

#include "MessagePump.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
juce::var jsonOfMessage (const std::string& wire)
{
    EXPECT_FALSE (wire.empty());
    return juce::JSON::parse (juce::String::fromUTF8 (wire.data(), (int) wire.size() - 1));
}

juce::var nextJson (TestPeer& peer)
{
    return jsonOfMessage (peer.receiveUntil ("\0"s));
}

/** Connects a keep-alive client to a plain peer and runs the two ticks after which its first ping goes out. */
TestPeer connectKeepAliveClient (RecordingClient& client, TestListener& listener, SteppedKeepAliveClock& clock)
{
    client.addServerInfo ("local.", "_x._tcp.", "Peer", "127.0.0.1", {}, listener.getPort());
    auto peer = listener.accept();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 1; }));

    for (int i = 0; i < 2; ++i)
    {
        clock.advance();
        testAccess (*testAccess (client).getSocket ("Peer")).runKeepAliveTick();
    }

    EXPECT_EQ (peer.receive (8), "QX Ping\0"s);
    return peer;
}

class Ntwk_SocketTest : public ::testing::Test
{
protected:
    TempHome home;
    RecordingServer server;

    void SetUp() override { ASSERT_TRUE (server.startOnFreePort()); }

    TestPeer connectPeer (size_t expectedSockets = 1)
    {
        auto peer = TestPeer::connectTo (server.getPort());
        EXPECT_NE (server.waitForSocket (expectedSockets), nullptr);
        return peer;
    }

    // Announces a network ID as a client's identify would, and waits until the server's socket recorded it.
    void announce (TestPeer& peer, Ntwk_Socket& socket, const juce::String& networkID)
    {
        Ntwk_Command_Update announcement ("networkID", networkID);
        peer.send (wireOf (announcement));
        pumpMessagesUntil ([&] { return socket.getPeerNetworkID() == networkID; });
    }
};
} // namespace

TEST_F (Ntwk_SocketTest, AnswersKeepAliveTextsItself)
{
    auto peer = connectPeer();

    peer.send ("QX Ping\0"s);
    EXPECT_EQ (peer.receive (8), "QX Pong\0"s);

    peer.send ("QX Pong\0"s
               "QX Ping\0"s);
    EXPECT_EQ (peer.receive (8), "QX Pong\0"s);
    EXPECT_EQ (peer.receiveFor (50), "") << "a pong is not answered";
    EXPECT_TRUE (server.events.rawMessages.empty());
    EXPECT_TRUE (server.events.commands.empty());

    // Over a WebSocket the answer is a text frame without the NUL.
    peer.send ("GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n");
    peer.receiveUntil ("\r\n\r\n");
    peer.send ("\x81\x87"
               "\0\0\0\0"
               "QX Ping"s);
    EXPECT_EQ (peer.receive (9), "\x81\x07QX Pong"s);
}

TEST_F (Ntwk_SocketTest, SevenBytesOfPingAreNoKeepAliveText)
{
    RecordingServer framedServer (false);
    ASSERT_TRUE (framedServer.startOnFreePort());
    auto peer = TestPeer::connectTo (framedServer.getPort());
    ASSERT_NE (framedServer.waitForSocket(), nullptr);

    peer.send ("\x2c\x9e\xb4\xf2\x07\0\0\0QX Ping"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! framedServer.events.rawMessages.empty(); }));
    EXPECT_EQ (framedServer.events.rawMessages[0], "QX Ping");
    EXPECT_EQ (peer.receiveFor (50), "");
}

TEST_F (Ntwk_SocketTest, AnswersIdentityQuestionsItself)
{
    auto peer = connectPeer();

    peer.send ("get networkID \0"s);
    auto answer = nextJson (peer);
    EXPECT_EQ (answer["path"].toString(), "networkID");
    EXPECT_EQ (answer["data"].toString(), Ntwk_GetNetworkID());

    peer.send ("get processID?cmdID=4 \0"s);
    answer = nextJson (peer);
    EXPECT_EQ (answer["path"].toString(), "processID");
    EXPECT_EQ (answer["data"].toString(), Ntwk_GetProcessID());
    EXPECT_TRUE (server.events.commands.empty());

    // The same words with a leading "/" are ordinary paths for the owner.
    peer.send ("get /networkID \0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 1; }));
    EXPECT_EQ (server.events.commands[0], "get /networkID \0"s);
}

TEST_F (Ntwk_SocketTest, RecordsWhatThePeerAnnouncesAndPassesItOn)
{
    auto peer = connectPeer();
    auto* socket = server.getSockets().front();

    peer.send ("{\"path\": \"networkID\", \"data\": \"peer-network\"}\0"s
               "{\"path\": \"processID\", \"data\": 42}\0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 2; }));
    EXPECT_EQ (socket->getPeerNetworkID(), "peer-network");
    EXPECT_EQ (socket->getPeerProcessID(), "42") << "a value that is no text is recorded as its text";

    Ntwk_Command_Update linkedHere ("linked_networkID", Ntwk_GetNetworkID());
    peer.send (wireOf (linkedHere));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 3; }));
    EXPECT_TRUE (testAccess (*socket).isLinked());

    Ntwk_Command_Update linkedElsewhere ("linked_networkID", "another machine");
    peer.send (wireOf (linkedElsewhere));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 4; }));
    EXPECT_FALSE (testAccess (*socket).isLinked());
}

TEST_F (Ntwk_SocketTest, OwnersThatRequireNoLinkTakeEverySetAndNoLink)
{
    auto peer = connectPeer();

    peer.send ("set /a/value 1\0"s
               "set linked_networkID \"someone\"\0"s
               "post / {\"command\": \"x\"}\0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 2; }));
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (server.events.commands,
               (std::vector<std::string> { "set /a/value 1\0"s, "post / {\"command\": \"x\"}\0"s }));
    EXPECT_EQ (server.getLinkedNetworkID(), "");
    EXPECT_FALSE (Paths::getSettingsFile (" Linked Network ID").exists());
}

TEST_F (Ntwk_SocketTest, LinkingGatesSetsOfOwnersThatRequireALink)
{
    RecordingServer linkedServer (true, false, "Desk");
    ASSERT_TRUE (linkedServer.startOnFreePort ("Linked", true));
    auto first = TestPeer::connectTo (linkedServer.getPort());
    auto* firstSocket = linkedServer.waitForSocket (1);
    auto second = TestPeer::connectTo (linkedServer.getPort());
    auto* secondSocket = linkedServer.waitForSocket (2);
    ASSERT_TRUE (firstSocket != nullptr && secondSocket != nullptr);

    announce (first, *firstSocket, "machine-A");
    announce (second, *secondSocket, "machine-B");
    // Learning a peer's ID re-announces the (still empty) link to every socket.
    first.receiveFor (50);
    second.receiveFor (50);

    // Sets from sockets that are not linked are answered with the status and not carried out.
    second.send ("set /a/value 2\0"s);
    const auto refusal = nextJson (second);
    EXPECT_EQ (refusal["path"].toString(), "status");
    EXPECT_EQ (refusal["data"]["values"].toString(), "requires_link");
    second.send ("get /a/value \0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return linkedServer.events.commands.size() == 3; }));
    EXPECT_EQ (linkedServer.events.commands.back(), "get /a/value \0"s) << "gets pass the gate";

    // A peer on this machine links the server to machine A: both sockets hear of it, only the first is linked.
    second.send ("set linked_networkID \"machine-A\"\0"s);
    for (auto* peer : { &first, &second })
    {
        const auto announcement = nextJson (*peer);
        EXPECT_EQ (announcement["path"].toString(), "linked_networkID");
        EXPECT_EQ (announcement["data"].toString(), "machine-A");
    }

    EXPECT_TRUE (testAccess (*firstSocket).isLinked());
    EXPECT_FALSE (testAccess (*secondSocket).isLinked());
    EXPECT_EQ (linkedServer.getLinkedNetworkID(), "machine-A");
    EXPECT_EQ (Ntwk_OpenSettingsFile ("Desk Linked Network ID")->getValue ("linked_networkID"), "machine-A");

    first.send ("set /a/value 3\0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return linkedServer.events.commands.back() == "set /a/value 3\0"s; }));

    // A link value that is no text is ignored.
    first.send ("set linked_networkID 7\0"s);
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (linkedServer.getLinkedNetworkID(), "machine-A");

    // A restarted owner that requires a link takes it from its link file.
    RecordingServer restarted (true, false, "Desk");
    EXPECT_EQ (restarted.getLinkedNetworkID(), "");
    restarted.setRequiresLink (true);
    EXPECT_EQ (restarted.getLinkedNetworkID(), "machine-A");
}

TEST_F (Ntwk_SocketTest, SendingNeedsAConnection)
{
    Ntwk_Socket unconnected (server, nullptr);
    Ntwk_Command_Get get ("/x");
    EXPECT_FALSE (unconnected.send (get));
    EXPECT_EQ (unconnected.getHostName(), "");

    const Ntwk_ServerInfo record ("local.", "_x._tcp.", "X", "box.local", "127.0.0.1", 1);
    Ntwk_Socket outgoing (server, &record);
    EXPECT_EQ (outgoing.getHostName(), "box.local");

    auto peer = connectPeer();
    EXPECT_EQ (server.getSockets().front()->getHostName(), "127.0.0.1");
}

TEST_F (Ntwk_SocketTest, ClientSocketsPingAndGiveUpOnASilentPeer)
{
    Ntwk_Timing timing;
    timing.keepAliveTickMs = 50;
    const ScopedTiming fastTicks (timing);

    TestListener listener;
    RecordingClient client (false, true);
    client.addServerInfo ("local.", "_x._tcp.", "Peer", "127.0.0.1", {}, listener.getPort());
    auto peer = listener.accept();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 1; }));

    // Pongs keep the connection; each ping comes two ticks after the last pong.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (peer.receive (8), "QX Ping\0"s);
        peer.send ("QX Pong\0"s);
    }

    EXPECT_TRUE (client.events.lost.empty());

    // Six ticks after an unanswered ping the connection counts as lost and is closed.
    EXPECT_EQ (peer.receive (8), "QX Ping\0"s);
    const auto pingTime = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.lost.size() == 1; }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - pingTime, 250u);
    EXPECT_TRUE (peer.waitForClose());
    EXPECT_FALSE (testAccess (client).getSocket ("Peer")->isConnected());
}

TEST_F (Ntwk_SocketTest, ClientSocketsKeepAPeerWhosePongIsLateBehindWork)
{
    SteppedKeepAliveClock clock;
    Ntwk_Command_Update value ("/level", 1);

    // The peer answers other requests for thirty ticks, far past the limit, before its pong: what it sends shows
    // it is there. A pong goes to the client with a value behind it, which shows when the pong was read.
    {
        TestListener listener;
        RecordingClient client (false, true);
        auto peer = connectKeepAliveClient (client, listener, clock);
        auto& socket = *testAccess (client).getSocket ("Peer");

        for (size_t tick = 1; tick <= 30; ++tick)
        {
            clock.advance();
            ASSERT_TRUE (peer.send (wireOf (value)));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.commands.size() == tick; }));
            testAccess (socket).runKeepAliveTick();
            ASSERT_TRUE (client.events.lost.empty()) << "lost at tick " << tick;
        }

        ASSERT_TRUE (peer.send ("QX Pong\0"s + wireOf (value)));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.commands.size() == 31; }));
        clock.advance();
        testAccess (socket).runKeepAliveTick();
        clock.advance();
        testAccess (socket).runKeepAliveTick();
        EXPECT_EQ (peer.receive (8), "QX Ping\0"s) << "pings go on after the late pong";

        // Six quiet ticks after that ping the peer counts as gone.
        for (int tick = 0; tick < Ntwk_Socket::keepAliveLimitTicks; ++tick)
        {
            EXPECT_TRUE (client.events.lost.empty());
            clock.advance();
            testAccess (socket).runKeepAliveTick();
        }

        EXPECT_EQ (client.events.lost.size(), 1u);
    }

    // The peer answers at once, but its pong waits behind work the client has not got to: handed to the message
    // thread, which is busy (here with the test itself) for as many ticks as it takes.
    {
        TestListener listener;
        RecordingClient client (false, true);
        auto peer = connectKeepAliveClient (client, listener, clock);
        auto& socket = *testAccess (client).getSocket ("Peer");
        std::string burst;

        for (int i = 0; i < 150; ++i)
            burst += wireOf (value);

        ASSERT_TRUE (peer.send (burst + "QX Pong\0"s));

        ASSERT_TRUE (waitWithoutMessages ([&] { return socket.getWorkWaiting() > 0 && ! socket.hasUnreadInput(); }))
            << "the reading thread handed up nothing";

        for (int tick = 0; tick < 30; ++tick)
        {
            clock.advance();
            testAccess (socket).runKeepAliveTick();
        }

        EXPECT_TRUE (client.events.lost.empty());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.commands.size() == 150; }));
        clock.advance();
        testAccess (socket).runKeepAliveTick();
        clock.advance();
        testAccess (socket).runKeepAliveTick();
        EXPECT_EQ (peer.receive (8), "QX Ping\0"s) << "the pong behind the work was taken";
        EXPECT_TRUE (client.events.lost.empty());
    }
}

TEST_F (Ntwk_SocketTest, AcceptedSocketsNeverPing)
{
    Ntwk_Timing timing;
    timing.keepAliveTickMs = 20;
    const ScopedTiming fastTicks (timing);

    RecordingServer pingingOwner; // keep-alive on, as the object-tree servers are
    ASSERT_TRUE (pingingOwner.startOnFreePort());
    auto peer = TestPeer::connectTo (pingingOwner.getPort());
    ASSERT_NE (pingingOwner.waitForSocket(), nullptr);
    EXPECT_EQ (peer.receiveFor (300), "");
    EXPECT_TRUE (pingingOwner.events.lost.empty());
}
