/*
 * Runs real servers and clients of the network layer against each other over loopback TCP, all in
 * one process, and checks publishing, browsing, identification, reconnection and clean-up of
 * sockets. The recording owners note what their sockets report in `events`, and the tests wait for
 * those lists to reach a given length while pumping the message loop. Connections, losses and
 * commands are reported while that loop runs, so a check made without pumping sees what the
 * preceding call did by itself. Test accessors reach the failure counts and the lookup by service
 * name, which the public interface does not offer.
 */
#include "tests/remote/RemoteTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/network/Ntwk_NetworkID.h"

#include "platform/zeroconf/Ntwk_ZeroConfigRegistry.h"

#include "MessagePump.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Looks in this process's own registry singleton rather than browsing, so the answer is immediate
// and needs no message loop.
bool isPublished (const juce::String& name)
{
    for (const auto& record : testAccess (Ntwk_ZeroConfigRegistry::getInstance()).getPublishedServices())
        if (record.name == name)
            return true;

    return false;
}

// A port nothing listens on: one the kernel just handed out and took back.
int freePort()
{
    // The port is read before the listener's destructor runs. Nothing reserves it afterwards, so a
    // test should use it right away.
    TestListener listener;
    return listener.getPort();
}

/** A server that lets its derived part keep a lost socket, so only the sweep removes it. */
class SweptServer : public RecordingServer
{
public:
    // Swallows the first loss report for a socket and lets the second through to the deletion. It
    // calls Ntwk_Server directly because the loss is already recorded here.
    void connectionLost (Ntwk_Socket& socket) override
    {
        events.lost.push_back (&socket);

        // A socket not seen before starts at zero, so its first report makes 1 and is kept back,
        // and its second makes 2 and is passed on.
        if (++reports[&socket] > 1)
            Ntwk_Server::connectionLost (socket);
    }

    using MultiTimer::isTimerRunning;
    using MultiTimer::stopTimer;
    using Ntwk_Server::timerCallback;
    // Keyed by address and never dereferenced, so a count can still be looked up after its socket
    // was deleted.
    std::map<Ntwk_Socket*, int> reports;
};

class Ntwk_ServerClientTest : public ::testing::Test
{
protected:
    // As a fixture member it is made before the test body and outlives the servers and clients
    // that the body holds as locals.
    TempHome home;
};
} // namespace

TEST_F (Ntwk_ServerClientTest, ServerPublishesWhileListeningAndStops)
{
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort ("Publishing"));
    EXPECT_GT (server.getPort(), 0);
    EXPECT_TRUE (isPublished ("Publishing"));

    auto first = TestPeer::connectTo (server.getPort());
    auto second = TestPeer::connectTo (server.getPort());
    // Both connections must have been accepted before the stop, or the checks below would not show
    // that it closes several sockets.
    ASSERT_NE (server.waitForSocket (2), nullptr);
    EXPECT_EQ (server.getSockets().size(), 2u);

    server.stop();
    EXPECT_FALSE (server.isListening());
    EXPECT_FALSE (isPublished ("Publishing"));
    EXPECT_TRUE (server.getSockets().empty());
    EXPECT_TRUE (first.waitForClose());
    EXPECT_TRUE (second.waitForClose());
    EXPECT_FALSE (TestPeer::connectTo (server.getPort()).isOpen());

    // It starts again after a stop.
    ASSERT_TRUE (server.startOnFreePort ("Publishing"));
    EXPECT_TRUE (isPublished ("Publishing"));
}

// A port another program holds is said, and taken once it is free.
TEST_F (Ntwk_ServerClientTest, APortInUseIsSaidAndTakenOnceFree)
{
    Ntwk_Timing timing;
    timing.housekeepingMs = 100;
    // Declared before the server, so the shorter interval is in force when start runs and is
    // restored only after the server is gone.
    const ScopedTiming often (timing);
    // Held by pointer so that the port can be given up in the middle of the test.
    auto holder = std::make_unique<TestListener>();
    const int port = holder->getPort();

    SweptServer late;
    testing::internal::CaptureStderr();
    EXPECT_FALSE (late.start (RecordingServer::serviceType, "Late", port, {}, false));
    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_NE (said.find ("ERROR: Late cannot listen on port " + std::to_string (port) + " (Address already in use)"),
               std::string::npos)
        << said;
    EXPECT_FALSE (late.isListening());
    EXPECT_FALSE (isPublished ("Late"));
    // A failed start still leaves both timers running; the server gets the port later without a
    // second call to start.
    EXPECT_TRUE (late.isTimerRunning (Ntwk_Server::publisherTimerID));
    EXPECT_TRUE (late.isTimerRunning (Ntwk_Server::sweepTimerID));

    // That it listens now is a notice, on the standard output, not an error.
    holder.reset();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The result is kept and asserted only after both captures have ended: a failing ASSERT
    // returns at once and would leave the output captured.
    const bool listening = pumpMessagesUntil ([&] { return late.isListening(); });
    const auto told = testing::internal::GetCapturedStdout();
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE (listening);
    EXPECT_NE (told.find ("***** Late listens on port " + std::to_string (port) + " now\n"), std::string::npos) << told;
    EXPECT_EQ (late.getPort(), port);
    EXPECT_TRUE (isPublished ("Late"));
    auto peer = TestPeer::connectTo (port);
    EXPECT_NE (late.waitForSocket(), nullptr);
}

TEST_F (Ntwk_ServerClientTest, TheSweepDeletesSocketsFoundUnconnectedTwice)
{
    SweptServer server;
    ASSERT_TRUE (server.startOnFreePort());
    // The test sweeps by hand.
    server.stopTimer (Ntwk_Server::sweepTimerID);
    auto peer = TestPeer::connectTo (server.getPort());
    auto* socket = server.waitForSocket();
    ASSERT_NE (socket, nullptr);

    // Two sweeps in a row are what removes an unconnected socket, so two are run here to show that
    // a connected one is not counted.
    server.timerCallback (Ntwk_Server::sweepTimerID);
    server.timerCallback (Ntwk_Server::sweepTimerID);
    EXPECT_EQ (server.getSockets().size(), 1u) << "a connected socket stays";

    peer.close();
    // This is report number 1, which SweptServer keeps to itself, so the socket stays in the list
    // although its connection is gone.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.lost.size() == 1; }));
    EXPECT_EQ (server.getSockets().size(), 1u) << "the derived server kept it";

    server.timerCallback (Ntwk_Server::sweepTimerID);
    EXPECT_EQ (server.getSockets().size(), 1u) << "seen unconnected on one sweep";
    server.timerCallback (Ntwk_Server::sweepTimerID);
    EXPECT_TRUE (server.getSockets().empty()) << "removed on the next";
    // One report came from the peer's close and one from the second sweep. The pointer dangles by
    // now and serves only as a map key.
    EXPECT_EQ (server.reports[socket], 2);
}

TEST_F (Ntwk_ServerClientTest, LosingASocketTheServerDoesNotHoldDeletesNothing)
{
    RecordingServer server;
    // Names the server as its owner but was never accepted by it. It lives on the stack, so
    // deleting it would be an error.
    Ntwk_Socket stranger (server, nullptr);

    testing::internal::CaptureStderr();
    // The qualified call bypasses the recording override and runs the base class's deletion
    // directly.
    server.Ntwk_Server::connectionLost (stranger);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "ERROR: Unabled to find socket to delete.\n");
    EXPECT_FALSE (stranger.isConnected()) << "still a live object";
}

TEST_F (Ntwk_ServerClientTest, AServerMayStopFromInsideASocketsCallback)
{
    class StoppingServer : public RecordingServer
    {
    public:
        void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override
        {
            // Recording comes first because stop() deletes the server's sockets, including the one
            // `socket` refers to.
            RecordingServer::commandReceived (socket, command);
            stop();
        }
    };

    StoppingServer server;
    ASSERT_TRUE (server.startOnFreePort());
    auto peer = TestPeer::connectTo (server.getPort());
    ASSERT_NE (server.waitForSocket(), nullptr);

    // The string literal's `s` suffix keeps the embedded NULs that end each command. Both commands
    // go out in one send, so the second may already be waiting in the socket when the first one
    // stops the server.
    peer.send ("set /Networking/value false\0set /after 1\0"s);
    EXPECT_TRUE (peer.waitForClose());
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (server.events.commands.size(), 1u) << "nothing is delivered to the deleted socket";
    EXPECT_FALSE (server.isListening());
}

TEST_F (Ntwk_ServerClientTest, ClientFindsConnectsAndIdentifies)
{
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort ("Mixer"));

    RecordingClient client;
    client.startBrowsing (RecordingServer::serviceType);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 1; }));

    auto* socket = testAccess (client).getSocket ("Mixer");
    ASSERT_NE (socket, nullptr);
    EXPECT_EQ (socket->getServerInfo().hostName, "localhost");
    EXPECT_EQ (socket->getServerInfo().ipAddress, "");
    EXPECT_EQ (socket->getServerInfo().port, server.getPort());

    // Both sides learn the other's identities; the announcement also reaches the owners.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return socket->getPeerProcessID().isNotEmpty(); }));
    // Both ends live in this process, so the identity received from the other side must equal the
    // one read locally.
    EXPECT_EQ (socket->getPeerNetworkID(), Ntwk_GetNetworkID());
    EXPECT_EQ (socket->getPeerProcessID(), Ntwk_GetProcessID());
    EXPECT_EQ (client.events.commands.size(), 2u);

    auto* accepted = server.getSockets().front();
    EXPECT_EQ (accepted->getPeerNetworkID(), Ntwk_GetNetworkID());
    // Asserted rather than expected, since the next line indexes the list.
    ASSERT_EQ (server.events.commands.size(), 1u);
    EXPECT_NE (server.events.commands[0].find ("\"networkID\""), std::string::npos);

    // Commands travel both ways.
    Ntwk_Command_Subscribe subscribe ("/mixer_0/input_1/Level/value");
    EXPECT_TRUE (socket->send (subscribe));
    Ntwk_Command_Update update ("/mixer_0/input_1/Level/value", 0.5f);
    EXPECT_TRUE (accepted->send (update));
    // Two commands came with the identification and the update is the third. The server had one,
    // and the subscribe makes two.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.commands.size() == 3; }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 2; }));
    EXPECT_EQ (server.events.commands[1], "subscribe /mixer_0/input_1/Level/value \0"s);

    // The same service found again while connected opens no second connection.
    client.addServerInfo (socket->getServerInfo());
    // An absence cannot be waited for, so the loop runs for a fixed time in which a second
    // connection would show up.
    pumpMessagesToSeeNothingHappens (100);
    EXPECT_EQ (server.getSockets().size(), 1u);
    EXPECT_EQ (client.getSockets().size(), 1u);
}

TEST_F (Ntwk_ServerClientTest, HandMadeRecordsTryTheAddressAfterTheHostName)
{
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort());

    // The server listens on IPv4 only, so the IPv6 loopback host refuses and the address is used.
    RecordingClient client (false);
    client.addServerInfo ("", "", "LOCAL", "::1", "127.0.0.1", server.getPort());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 1; }));
    auto& local = *testAccess (client).getSocket ("LOCAL");
    EXPECT_EQ (testAccess (local).getFailedAttempts(), 0);
    // The host name stays as it was given, even though the address made the connection.
    EXPECT_EQ (local.getHostName(), "::1");

    // Without an address, the host name is all there is.
    RecordingClient other (false);
    other.addServerInfo ("", "", "Elsewhere", "::1", "", server.getPort());
    // Looks the socket up by name on each call instead of holding a pointer to it.
    const auto failedAttempts = [&]
    { return testAccess (*testAccess (other).getSocket ("Elsewhere")).getFailedAttempts(); };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return failedAttempts() > 0; }));
    EXPECT_TRUE (other.events.made.empty());
    EXPECT_EQ (failedAttempts(), 1);
}

TEST_F (Ntwk_ServerClientTest, FailedAttemptsCountUntilAConnectionIsMade)
{
    const int port = freePort();
    RecordingClient client (false);
    client.addServerInfo ("", "", "Later", "127.0.0.1", {}, port);
    auto* socket = testAccess (client).getSocket ("Later");
    ASSERT_NE (socket, nullptr);
    EXPECT_FALSE (client.connectSocket (*socket));
    // addServerInfo already made one attempt by itself and the explicit call made the second; no
    // messages were pumped in between.
    EXPECT_EQ (testAccess (*socket).getFailedAttempts(), 2);

    RecordingServer server;
    ASSERT_TRUE (server.start (RecordingServer::serviceType, "Later", port, {}, false));
    // True means that the attempt got under way. The count stays at 2 until the loop delivers
    // connectionMade, which sets it to 0.
    EXPECT_TRUE (client.connectSocket (*socket));
    EXPECT_EQ (testAccess (*socket).getFailedAttempts(), 2) << "reset only once the connection is reported made";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 1; }));
    EXPECT_EQ (testAccess (*socket).getFailedAttempts(), 0);
}

TEST_F (Ntwk_ServerClientTest, ClientReconnectsAfterTheServerCameBack)
{
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort ("Mixer"));
    // Noted before the stop, because the server must come back at the very address the client's
    // record holds.
    const int port = server.getPort();

    RecordingClient client;
    client.addServerInfo ("", "", "Mixer", "127.0.0.1", {}, port);
    auto* socket = testAccess (client).getSocket ("Mixer");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return socket->getPeerProcessID().isNotEmpty(); }));

    // Whoever answers at the address next may be another server: the lost one's identity is forgotten.
    server.stop();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.lost.size() == 1; }));
    EXPECT_FALSE (socket->isConnected());
    EXPECT_TRUE (socket->getPeerNetworkID().isEmpty());
    EXPECT_TRUE (socket->getPeerProcessID().isEmpty());
    EXPECT_FALSE (client.connectSocket (*socket));

    ASSERT_TRUE (server.start (RecordingServer::serviceType, "Mixer", port, {}, false));
    EXPECT_TRUE (client.connectSocket (*socket));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 2; }));
    // The server object and its event list survive the restart, so 2 is one identification from
    // each connection.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 2; }))
        << "the client identified itself again";
    // The identity was seen empty after the loss, so a match here can only come from a new
    // announcement.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return socket->getPeerNetworkID() == Ntwk_GetNetworkID(); }))
        << "the server said again who it is";
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (client.events.lost.size(), 1u) << "the old connection's loss is not reported again";
}

TEST_F (Ntwk_ServerClientTest, ServicesThatGoAwayTakeTheirSocketsWithThem)
{
    RecordingServer first, second;
    ASSERT_TRUE (first.startOnFreePort ("First"));
    ASSERT_TRUE (second.startOnFreePort ("Second"));

    RecordingClient client;
    client.startBrowsing (RecordingServer::serviceType);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.events.made.size() == 2; }));

    first.stop();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.getSockets().size() == 1; }));
    EXPECT_EQ (testAccess (client).getSocket ("First"), nullptr);
    EXPECT_NE (testAccess (client).getSocket ("Second"), nullptr);
    // At least one, because the closed connection and the withdrawn service both concern this
    // socket; the exact number of reports is left open.
    EXPECT_GE (client.events.lost.size(), 1u);

    // Stopping the client reports every socket lost and deletes it.
    client.events.clear();
    client.stop();
    EXPECT_TRUE (client.getSockets().empty());
    // Nothing is pumped after stop(), so the loss must be reported from within that call. The
    // server learns of it later, through the loop.
    EXPECT_EQ (client.events.lost.size(), 1u);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return second.events.lost.size() == 1; }));
}

TEST_F (Ntwk_ServerClientTest, RecordsPostedToAClientThatIsGoneAreDropped)
{
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort());

    auto client = std::make_unique<RecordingClient>();
    // Called off the message thread, addServerInfo only posts the record. The join ensures that it
    // is queued before the checks, and no pumping means that it is still unhandled.
    std::thread other ([&] { client->addServerInfo ("", "", "Late", "127.0.0.1", {}, server.getPort()); });
    other.join();
    EXPECT_TRUE (client->getSockets().empty()) << "handled on the message thread";
    // Destroys the client while its record is still queued; running the loop next delivers that
    // record with no client left to take it.
    client.reset();

    pumpMessagesToSeeNothingHappens (100);
    EXPECT_TRUE (server.events.made.empty());

    // The counterpart with a client that lives on: the same call from another thread does lead to
    // a connection, so the silence above is due to the client being gone.
    RecordingClient living;
    std::thread another ([&] { living.addServerInfo ("", "", "Now", "127.0.0.1", {}, server.getPort()); });
    another.join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return living.events.made.size() == 1; }));
}
