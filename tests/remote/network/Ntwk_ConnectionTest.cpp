#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/network/Ntwk_MemoryBudget.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/servers/Ntwk_Socket_Server.h"
#include "remote/network/Ntwk_StreamSocket.h"

#include "MessagePump.h"
#include "TempHome.h"

#include "platform/desktop/QuitSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::string bytesOf (std::initializer_list<int> values)
{
    std::string result;

    for (const int value : values)
        result.push_back ((char) value);

    return result;
}

std::string header (juce::uint32 magic, juce::int32 size, bool bigEndian)
{
    std::string result;

    for (const auto field : { magic, (juce::uint32) size })
        for (int i = 0; i < 4; ++i)
            result.push_back ((char) (field >> (bigEndian ? 24 - 8 * i : 8 * i)));

    return result;
}

// A client frame: text opcode, masked as RFC 6455 requires of clients.
std::string maskedFrame (const std::string& payload)
{
    const unsigned char mask[4] = { 0x37, 0xfa, 0x21, 0x3d };
    std::string frame = bytesOf ({ 0x81 });
    const auto length = payload.size();

    if (length <= 125)
        frame.push_back ((char) (0x80 | length));
    else if (length <= 65535)
        frame += bytesOf ({ 0x80 | 126, (int) (length >> 8) & 0xff, (int) length & 0xff });
    else
    {
        frame.push_back ((char) (0x80 | 127));

        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back ((char) (length >> shift));
    }

    frame.append (reinterpret_cast<const char*> (mask), 4);

    for (size_t i = 0; i < length; ++i)
        frame.push_back ((char) (payload[i] ^ mask[i & 3]));

    return frame;
}

juce::MemoryBlock message (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

const std::string rfcHandshakeReply = "HTTP/1.1 101 Switching Protocols\r\n"
                                      "Upgrade: websocket\r\n"
                                      "Connection: Upgrade\r\n"
                                      "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

std::string rfcUpgradeRequest (const std::string& extraLines = {})
{
    return "GET /chat HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\n"
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           + extraLines + "Sec-WebSocket-Version: 13\r\n\r\n";
}

/** A framed connection on the connecting side, recording what it is told. */
class FramedConnection : public Ntwk_Connection
{
public:
    ~FramedConnection() override { disconnect(); }

    std::vector<std::string> messages;
    int made = 0, lost = 0;

protected:
    void connectionMade() override { ++made; }
    void connectionLost() override { ++lost; }
    void messageReceived (const juce::MemoryBlock& block) override
    {
        messages.emplace_back (static_cast<const char*> (block.getData()), block.getSize());
    }
};

/** A server that answers every command with a reply of the given size and counts the commands of each socket. */
class AnsweringServer : public RecordingServer
{
public:
    explicit AnsweringServer (size_t replySize)
        : reply (message (std::string (replySize - 1, 'r') + '\0'))
    {
    }

    void commandReceived (Ntwk_Socket& socket, Ntwk_Command&) override
    {
        if (socketsAtFirstCommand == 0)
            socketsAtFirstCommand = getSockets().size();

        if (workMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (workMs));

        ++handled[&socket];
        order.push_back (&socket);
        socket.sendMessage (reply);
    }

    std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record) override
    {
        auto socket = RecordingServer::createSocket (record);
        created.push_back (socket.get());
        return socket;
    }

    /** Connects the peer; this server's socket for it once made, the count-th it made (null if it never is). */
    Ntwk_Socket* connect (TestPeer& peer, size_t count = 1)
    {
        peer = TestPeer::connectTo (getPort());
        return waitForSocket (count);
    }

    std::map<Ntwk_Socket*, int> handled;
    std::vector<Ntwk_Socket*> order;   // the socket of each command, in the order they were carried out
    std::vector<Ntwk_Socket*> created; // the sockets in the order the connections were taken
    size_t socketsAtFirstCommand = 0;  // the connections there were when the first command came
    const juce::MemoryBlock reply;
    int workMs = 0; // what each command costs the message thread
};

/** Sets the limit of a shared budget for one test and restores it afterwards. */
class ScopedBudgetLimit
{
public:
    ScopedBudgetLimit (Ntwk_MemoryBudget& b, size_t limit)
        : budget (b)
        , saved (testAccess (b).getLimit())
    {
        testAccess (budget).setLimit (limit);
    }

    ~ScopedBudgetLimit() { testAccess (budget).setLimit (saved); }

private:
    Ntwk_MemoryBudget& budget;
    const size_t saved;
};

std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}

class Ntwk_ConnectionTest : public ::testing::Test
{
protected:
    TempHome home;
    RecordingServer server;

    TestPeer connectPeer()
    {
        EXPECT_TRUE (server.startOnFreePort());
        auto peer = TestPeer::connectTo (server.getPort());
        EXPECT_TRUE (peer.isOpen());
        EXPECT_NE (server.waitForSocket(), nullptr);
        return peer;
    }

    bool waitForRawMessages (size_t count)
    {
        return pumpMessagesUntil ([&] { return server.events.rawMessages.size() >= count; });
    }
};
} // namespace

TEST_F (Ntwk_ConnectionTest, RawTextIsCutAtEachNul)
{
    auto peer = connectPeer();

    peer.send ("first\0second\0thi"s);
    ASSERT_TRUE (waitForRawMessages (2));
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (server.events.rawMessages, (std::vector<std::string> { "first\0"s, "second\0"s }));

    peer.send ("rd\0"s);
    ASSERT_TRUE (waitForRawMessages (3));
    EXPECT_EQ (server.events.rawMessages[2], "third\0"s);

    // "get " in lower case is a command in raw text, not an HTTP request.
    peer.send ("get /a/value \0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! server.events.commands.empty(); }));
    EXPECT_EQ (server.events.commands[0], "get /a/value \0"s);
    EXPECT_TRUE (server.events.httpPaths.empty());
}

// A peer over a size limit is disconnected in every wire form, and the log names it and the limit.
TEST_F (Ntwk_ConnectionTest, APeerOverASizeLimitIsDisconnectedAndNamed)
{
    RecordingServer framedServer (false, true);
    ASSERT_TRUE (server.startOnFreePort());
    ASSERT_TRUE (framedServer.startOnFreePort());
    const auto upgrade76 = "GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nSec-WebSocket-Key1: 1 2\r\n"
                           "Sec-WebSocket-Key2: 3 4\r\n\r\n12345678"s;
    const struct
    {
        const char* said;
        RecordingServer& server;
        std::string bytes;
    } forms[] = {
        { "a message over 1 MiB", server, std::string (Ntwk_Connection::maxRawMessageSize + 10, 'x') },
        { "a framed message over 64 MiB", framedServer, header (Ntwk_Connection::magicNumber, (65 << 20), true) },
        { "an HTTP header over 64 KiB", server, "GET / HTTP/1.1\r\nX: " + std::string (70000, 'h') },
        { "a WebSocket message over 1 MiB", server, rfcUpgradeRequest() + "\x81\xff\0\0\0\0\0\x20\0\0\0\0\0\0"s },
        { "a WebSocket frame over 1 MiB", server, upgrade76 + "\0"s + std::string ((1 << 20) + 10, 'w') },
    };

    for (const auto& c : forms)
    {
        const auto lostBefore = c.server.events.lost.size();
        testing::internal::CaptureStderr();
        auto peer = TestPeer::connectTo (c.server.getPort());
        peer.send (c.bytes);
        EXPECT_TRUE (peer.waitForClose()) << c.said;
        const bool lost = pumpMessagesUntil ([&] { return c.server.events.lost.size() == lostBefore + 1; });
        const auto said = testing::internal::GetCapturedStderr();

        ASSERT_TRUE (lost) << c.said;
        EXPECT_NE (
            said.find ("ERROR: The network peer 127.0.0.1 sent " + std::string (c.said) + ": closing the connection\n"),
            std::string::npos)
            << said;
    }

    EXPECT_TRUE (server.getSockets().empty()) << "the server deletes a lost socket";
}

TEST_F (Ntwk_ConnectionTest, FramedMessagesInBothByteOrders)
{
    for (const bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        RecordingServer framedServer (false, bigEndian);
        ASSERT_TRUE (framedServer.startOnFreePort());
        auto peer = TestPeer::connectTo (framedServer.getPort());
        auto* socket = framedServer.waitForSocket();
        ASSERT_NE (socket, nullptr);
        EXPECT_EQ (socket->isBigEndian(), bigEndian);

        // A wrong magic number and a size of zero are skipped; a payload split over writes arrives once.
        const auto payload = "set /x 1\0"s;
        peer.send (header (0x12345678, 4, bigEndian) + header (Ntwk_Connection::magicNumber, 0, bigEndian)
                   + header (Ntwk_Connection::magicNumber, (int) payload.size(), bigEndian) + payload.substr (0, 3));
        pumpMessagesToSeeNothingHappens (30);
        EXPECT_TRUE (framedServer.events.commands.empty()) << "a part of a payload delivers nothing";
        peer.send (payload.substr (3));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! framedServer.events.commands.empty(); }));
        EXPECT_EQ (framedServer.events.commands, std::vector<std::string> { payload });

        Ntwk_Command_Get get ("/y");
        ASSERT_TRUE (socket->send (get));
        EXPECT_EQ (peer.receive (8 + 8), header (Ntwk_Connection::magicNumber, 8, bigEndian) + "get /y \0"s);

        // A declared size over the limit ends the connection.
        peer.send (header (Ntwk_Connection::magicNumber, (int) Ntwk_Connection::maxFramedMessageSize + 1, bigEndian));
        EXPECT_TRUE (peer.waitForClose());
    }
}

TEST_F (Ntwk_ConnectionTest, APeerThatStopsInTheMiddleOfAMessageIsDisconnectedInEveryWireForm)
{
    Ntwk_Timing timing;
    timing.stalledMessageMs = 1000;
    const ScopedTiming stalling (timing);
    RecordingServer framedServer (false, true);
    RecordingServer rawServer (true);
    ASSERT_TRUE (framedServer.startOnFreePort());
    ASSERT_TRUE (rawServer.startOnFreePort());
    const auto heldBefore = testAccess (Ntwk_MemoryBudget::input()).getTotal();
    const auto payload = "set /x 1\0"s;

    const auto upgrade = rfcUpgradeRequest();
    const auto upgrade76 = "GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nSec-WebSocket-Key1: 1 2\r\n"
                           "Sec-WebSocket-Key2: 3 4\r\n\r\n12345678"s;
    const auto frame = maskedFrame (std::string (1000, 'w'));
    const struct
    {
        const char* name;
        RecordingServer& server;
        std::string bytes; // all of a message but its end
    } forms[] = {
        { "framed", framedServer, header (Ntwk_Connection::magicNumber, 1 << 20, true) + "set" },
        { "raw text", rawServer, "set /x " + std::string (100000, 'x') },
        { "an HTTP header", rawServer, "GET / HTTP/1.1\r\nHost: x\r\n" },
        { "a WebSocket frame", rawServer, upgrade + frame.substr (0, frame.size() - 1) },
        { "WebSocket fragments", rawServer, upgrade + "\x01\x83\0\0\0\0get"s },
        { "a revision 76 frame", rawServer, upgrade76 + "\0get /x"s },
    };

    std::vector<TestPeer> stalled;

    for (const auto& c : forms)
    {
        stalled.push_back (TestPeer::connectTo (c.server.getPort()));
        ASSERT_TRUE (stalled.back().send (c.bytes)) << c.name;
    }

    auto slow = TestPeer::connectTo (framedServer.getPort());
    auto idle = TestPeer::connectTo (framedServer.getPort());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return framedServer.events.made.size() == 3; }));

    // What a message under way holds counts on the shared budget until its peer is dropped.
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return testAccess (Ntwk_MemoryBudget::input()).getTotal() > heldBefore + (1 << 20); }));

    // A message that comes a byte at a time, well within the limit between bytes, arrives whole.
    ASSERT_TRUE (slow.send (header (Ntwk_Connection::magicNumber, (int) payload.size(), true)));

    for (const auto byte : payload)
    {
        pumpMessagesToSeeNothingHappens (100);
        ASSERT_TRUE (slow.send (std::string (1, byte)));
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return framedServer.events.commands.size() == 1; }));
    EXPECT_EQ (framedServer.events.commands, std::vector<std::string> { payload });

    for (size_t i = 0; i < stalled.size(); ++i)
        EXPECT_TRUE (stalled[i].waitForClose()) << forms[i].name;

    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return framedServer.events.lost.size() + rawServer.events.lost.size() == stalled.size(); }));
    EXPECT_LE (testAccess (Ntwk_MemoryBudget::input()).getTotal(), heldBefore + 2 * 4096)
        << "the two peers left keep a little room";

    // A peer with no message under way may stay silent as long as it likes.
    EXPECT_EQ (framedServer.getSockets().size(), 2u);
    ASSERT_TRUE (idle.send (header (Ntwk_Connection::magicNumber, (int) payload.size(), true) + payload));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return framedServer.events.commands.size() == 2; }));
    EXPECT_EQ (framedServer.events.lost.size(), 1u);
}

// Many peers may each hold what their own limits allow; together they hold no more than the shared budget, and
// past it the one holding the most goes, whichever peer's input took the budget over.
TEST_F (Ntwk_ConnectionTest, PeersWhoseUnfinishedInputGoesOverTheSharedBudgetLoseTheOneHoldingTheMost)
{
    const ScopedBudgetLimit limit (Ntwk_MemoryBudget::input(), 1 << 20);
    ASSERT_TRUE (server.startOnFreePort());

    const size_t sizes[] = { 800 << 10, 200 << 10, 100 << 10 };
    std::vector<TestPeer> peers;
    testing::internal::CaptureStderr();

    for (const auto size : sizes)
    {
        peers.push_back (TestPeer::connectTo (server.getPort()));
        ASSERT_TRUE (peers.back().send ("set /x " + std::string (size, 'x')));
        pumpMessagesToSeeNothingHappens (200);
    }

    EXPECT_TRUE (peers[0].waitForClose()) << "the peer holding the most is dropped";
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_NE (log.find ("ERROR: The unhandled input of all network peers went over 1.0 MB: dropping the peer that "
                         "holds the most, 127.0.0.1"),
               std::string::npos)
        << log;
    EXPECT_LE (testAccess (Ntwk_MemoryBudget::input()).getTotal(), (size_t) 1 << 20);

    // The others are still there, finish their messages, and a newcomer is served.
    for (size_t i = 1; i < peers.size(); ++i)
        ASSERT_TRUE (peers[i].send ("\0"s));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.commands.size() == 2; }));
    auto newcomer = TestPeer::connectTo (server.getPort());
    ASSERT_TRUE (newcomer.send ("QX Ping\0"s));
    EXPECT_EQ (newcomer.receive (8), "QX Pong\0"s);
    EXPECT_EQ (server.events.lost.size(), 1u);
}

TEST_F (Ntwk_ConnectionTest, OutgoingFramedConnectionReportsMadeMessagesAndLost)
{
    TestListener listener;
    FramedConnection connection;
    connection.setBigEndian (true);
    ASSERT_TRUE (connection.connectToSocket ("127.0.0.1", listener.getPort(), 1000));
    EXPECT_TRUE (connection.isOutgoing());
    EXPECT_TRUE (connection.isPeerLoopback());
    EXPECT_EQ (connection.getConnectedHostName(), "127.0.0.1");

    auto peer = listener.accept();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return connection.made == 1; }));

    ASSERT_TRUE (connection.sendMessage (message ("hello\0"s)));
    EXPECT_EQ (peer.receive (14), header (Ntwk_Connection::magicNumber, 6, true) + "hello\0"s);

    peer.send (header (Ntwk_Connection::magicNumber, 3, true) + "abc" + header (Ntwk_Connection::magicNumber, 2, true)
               + "de");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return connection.messages.size() == 2; }));
    EXPECT_EQ (connection.messages, (std::vector<std::string> { "abc", "de" }));

    // Writing to a peer that is gone fails quietly (no SIGPIPE) until the loss is reported.
    peer.close();

    for (int i = 0; i < 20 && connection.isConnected(); ++i)
    {
        connection.sendMessage (message ("after close\0"s));
        juce::Thread::sleep (5);
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return connection.lost == 1; }));
    EXPECT_FALSE (connection.isConnected());
    EXPECT_FALSE (connection.sendMessage (message ("late\0"s)));
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (connection.lost, 1);

    // A connection refused is no connection; a disconnect reports nothing.
    EXPECT_FALSE (connection.connectToSocket ("127.0.0.1", 1, 100));
    ASSERT_TRUE (connection.connectToSocket ("127.0.0.1", listener.getPort(), 1000));
    auto second = listener.accept();
    connection.disconnect();
    EXPECT_TRUE (second.waitForClose());
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (connection.made, 1) << "the made report of a connection dropped at once is not delivered";
    EXPECT_EQ (connection.lost, 1);
}

TEST_F (Ntwk_ConnectionTest, HttpGetIsAnsweredAndTheConnectionEndsWhenIdle)
{
    Ntwk_Timing timing;
    timing.httpIdleMs = 150;
    timing.httpKeepAliveIdleMs = 1500; // long enough that a loaded machine still sends the second request in time
    const ScopedTiming shortTimers (timing);

    const std::string page = "<html>\r\n<body>\r\n<h1>Socket owner needs to override!!!</h1>\r\n</body>\r\n</html>\r\n";

    {
        auto peer = connectPeer();
        peer.send ("GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ (peer.receiveUntil ("</html>\r\n"), "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                                          + std::to_string (page.size()) + "\r\n\r\n" + page);
        EXPECT_EQ (server.events.httpPaths, std::vector<std::string> { "/status" });
        EXPECT_TRUE (peer.waitForClose (2000)) << "dropped once idle";
        EXPECT_EQ (server.events.lost.size(), 1u);
    }

    server.stop();
    server.events.clear();

    auto peer = connectPeer();
    peer.send ("GET /a HTTP/1.1\r\nconnection: Keep-Alive\r\n\r\n");
    EXPECT_NE (peer.receiveUntil ("</html>\r\n").find ("\r\nConnection: keep-alive\r\n\r\n"), std::string::npos);

    // A second request before the time-out restarts the idle timer.
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_TRUE (server.events.lost.empty());
    const auto secondRequest = juce::Time::getMillisecondCounter();
    peer.send ("GET /b HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    peer.receiveUntil ("</html>\r\n");
    EXPECT_TRUE (peer.waitForClose (5000));
    // Without the restart it would end 1200 ms after the second request; the margin is for timers, which may
    // fire up to one timer-thread wait early on a loaded machine.
    EXPECT_GE (juce::Time::getMillisecondCounter() - secondRequest, 1300u);
    EXPECT_EQ (server.events.httpPaths, (std::vector<std::string> { "/a", "/b" }));

    // Whatever follows "GET" on the first line must be a path; otherwise there is no answer.
    server.stop();
    auto other = connectPeer();
    other.send ("GET \r\n\r\nnext\0"s);
    ASSERT_TRUE (waitForRawMessages (1));
    EXPECT_EQ (server.events.rawMessages[0], "next\0"s);
    EXPECT_EQ (other.receiveFor (100), "");

    // A raw-text peer's request ends at its NUL.
    other.send ("GET /raw HTTP/1.0\0"s);
    EXPECT_NE (other.receiveUntil ("</html>\r\n").find ("200 OK"), std::string::npos);
    EXPECT_EQ (server.events.httpPaths.back(), "/raw");
}

TEST_F (Ntwk_ConnectionTest, WebSocketHandshakeAndFrames)
{
    auto peer = connectPeer();
    const auto request = rfcUpgradeRequest();

    // The request may arrive in pieces.
    peer.send (request.substr (0, 40));
    EXPECT_EQ (peer.receiveFor (30), "") << "no reply to a part of the request";
    peer.send (request.substr (40));
    EXPECT_EQ (peer.receive (rfcHandshakeReply.size()), rfcHandshakeReply);
    EXPECT_EQ (peer.receiveFor (50), "") << "no NUL or other byte after the reply";

    auto* socket = server.getSockets().front();
    EXPECT_EQ (testAccess<Ntwk_Connection> (*socket).getMode(), kNtwkModeWebSocket);

    // Masked frames are unmasked and get their NUL; a frame split over writes arrives once.
    const auto frame = maskedFrame ("set /a 1");
    peer.send (maskedFrame ("hello") + frame.substr (0, 3));
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_TRUE (server.events.commands.empty()) << "a part of a frame delivers nothing";
    peer.send (frame.substr (3));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! server.events.commands.empty(); }));
    ASSERT_EQ (server.events.rawMessages, std::vector<std::string> { "hello\0"s });
    EXPECT_EQ (server.events.commands, std::vector<std::string> { "set /a 1\0"s });

    // Sent messages lose their NUL and use the shortest length form.
    struct Case
    {
        size_t length;
        std::string lengthBytes;
    };

    const Case cases[] = { { 5, bytesOf ({ 5 }) },
                           { 125, bytesOf ({ 125 }) },
                           { 126, bytesOf ({ 126, 0, 126 }) },
                           { 200, bytesOf ({ 126, 0, 200 }) },
                           { 65535, bytesOf ({ 126, 0xff, 0xff }) },
                           { 70000, bytesOf ({ 127, 0, 0, 0, 0, 0, 1, 0x11, 0x70 }) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        const std::string text (c.length, 'y');
        ASSERT_TRUE (socket->sendMessage (message (text + '\0')));
        const auto expected = bytesOf ({ 0x81 }) + c.lengthBytes + text;
        EXPECT_EQ (peer.receive (expected.size()), expected);
    }

    // A frame larger than the limit ends the connection.
    peer.send (bytesOf ({ 0x81, 0x80 | 127, 0, 0, 0, 0, 0x7f, 0, 0, 0 }));
    EXPECT_TRUE (peer.waitForClose());
}

TEST_F (Ntwk_ConnectionTest, WebSocketRevision76HandshakeAndFrames)
{
    auto peer = connectPeer();
    peer.send ("GET /demo HTTP/1.1\r\n"
               "Host: example.com\r\n"
               "Connection: Upgrade\r\n"
               "Sec-WebSocket-Key2: 12998 5 Y3 1  .P00\r\n"
               "Sec-WebSocket-Protocol: sample\r\n"
               "Upgrade: WebSocket\r\n"
               "Sec-WebSocket-Key1: 4 @1  46546xW%0l 1 5\r\n"
               "Origin: http://localhost\r\n"
               "\r\n"
               "^n:ds[4U");

    const std::string reply = "HTTP/1.1 101 Switching Protocols\r\n"
                              "Upgrade: websocket\r\n"
                              "Connection: Upgrade\r\n"
                              "Sec-WebSocket-Origin: http://localhost\r\n"
                              "Sec-WebSocket-Location: ws://example.com/\r\n\r\n"
                              "8jKS'y:G*Co,Wxa-";
    EXPECT_EQ (peer.receive (reply.size()), reply);
    EXPECT_EQ (peer.receiveFor (50), "");

    auto* socket = server.getSockets().front();
    EXPECT_EQ (testAccess<Ntwk_Connection> (*socket).getMode(), kNtwkModeWebSocket76);

    // Bytes before a frame are skipped, empty frames deliver nothing, UTF-8 passes unchanged.
    const std::string text = "set /name \"Gr\xc3\xbc\xc3\x9f\"";
    peer.send ("junk" + bytesOf ({ 0x00, 0xff, 0x00 }) + text.substr (0, 5));
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_TRUE (server.events.commands.empty()) << "a part of a frame delivers nothing";
    peer.send (text.substr (5) + bytesOf ({ 0xff }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! server.events.commands.empty(); }));
    EXPECT_EQ (server.events.commands[0], text + '\0');
    EXPECT_TRUE (server.events.rawMessages.empty());

    ASSERT_TRUE (socket->sendMessage (message ("hi\0"s)));
    EXPECT_EQ (peer.receive (4), bytesOf ({ 0x00, 'h', 'i', 0xff }));
}

TEST_F (Ntwk_ConnectionTest, WebSocketOriginsOffTheAllowListAreRefused)
{
    // Every opaque origin (a sandboxed frame, a data: page, a local file) sends "null" or a file:// origin: any page
    // of any site can, so neither is allowed unless the settings list it.
    ASSERT_TRUE (server.startOnFreePort());

    for (const auto* origin : { "http://localhost.example.com", "null", "file://", "file:///home/user/panel.html" })
    {
        auto peer = TestPeer::connectTo (server.getPort());
        const auto lost = server.events.lost.size();
        peer.send (rfcUpgradeRequest ("Origin: " + std::string (origin) + "\r\n"));
        EXPECT_EQ (peer.receiveUntil ("\r\n\r\n").substr (0, 22), "HTTP/1.1 403 Forbidden") << origin;
        EXPECT_TRUE (peer.waitForClose());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.lost.size() == lost + 1; }));
    }

    Ntwk_OpenSettingsFile ("QX Network")->setValue ("allowedWebSocketOrigins", "https://panel.example.com, null");
    auto peer = TestPeer::connectTo (server.getPort());
    peer.send (rfcUpgradeRequest ("Origin: https://panel.example.com\r\n"));
    EXPECT_EQ (peer.receive (rfcHandshakeReply.size()), rfcHandshakeReply);

    const std::pair<const char*, bool> origins[] = {
        { "null", true },
        { "file://", false },
        { "file:///home/user/panel.html", false },
        { "http://localhost", true },
        { "http://localhost:8080", true },
        { "https://LOCALHOST:443", true },
        { "http://127.0.0.1:3000", true },
        { "https://panel.example.com", true },
        { "", false },
        { "http://example.com", false },
        { "http://localhost.example.com", false },
        { "http://localhost:80@example.com", false },
        { "http://127.0.0.1.example.com", false },
        { "ftp://localhost", false },
        { "https://panel.example.com.evil", false },
    };

    for (const auto& [origin, allowed] : origins)
        EXPECT_EQ (Ntwk_Connection::isAllowedWebSocketOrigin (origin), allowed) << origin;
}

TEST_F (Ntwk_ConnectionTest, AnUpgradeWithoutKeyGetsNoReply)
{
    auto peer = connectPeer();
    peer.send ("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n");
    EXPECT_EQ (peer.receiveFor (100), "");
    EXPECT_EQ (testAccess<Ntwk_Connection> (*server.getSockets().front()).getMode(), kNtwkModeRaw);
    peer.send ("still raw\0"s);
    ASSERT_TRUE (waitForRawMessages (1));
}

// A peer that reads too slowly for what it is sent (here: not at all) never holds the sender up; it is dropped once
// too much waits for it, and the log says so.
TEST_F (Ntwk_ConnectionTest, AStalledPeerNeverBlocksTheSender)
{
    // On a loaded machine the sends may take longer than the stall limit: that limit would then drop the peer
    // first, so here it lies beyond the sends' own time-out.
    Ntwk_Timing timing;
    timing.stalledMessageMs = 10 * 60 * 1000;
    const ScopedTiming stalling (timing);
    auto peer = connectPeer();
    auto* socket = server.getSockets().front();
    const std::string block (1 << 20, 'z');
    const auto payload = message (block + '\0');
    testing::internal::CaptureStderr();

    // A send that waited for this peer would wait for ever, so the sends run on a thread of their own and the
    // test only asks that they end. How long they take depends on the machine's load, not on the peer.
    auto sends = std::async (std::launch::async,
                             [&]
                             {
                                 int count = 0;
                                 while (count < 200 && socket->sendMessage (payload))
                                     ++count;
                                 return count;
                             });
    ASSERT_EQ (sends.wait_for (std::chrono::seconds (120)), std::future_status::ready) << "a send waited for the peer";
    const int accepted = sends.get();

    EXPECT_LT (accepted, 200) << "a peer that takes nothing is given up once too much waits for it";
    EXPECT_GE (accepted, 64);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.events.lost.size() == 1; }));

    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_NE (said.find ("ERROR: The network peer 127.0.0.1 left "), std::string::npos) << said;
    EXPECT_NE (said.find (" of replies unread: closing the connection\n"), std::string::npos) << said;
}

TEST_F (Ntwk_ConnectionTest, GarbageNeverStopsAServer)
{
    juce::Random random (20240611);
    std::string garbage (1 << 16, '\0');

    for (auto& byte : garbage)
        byte = (char) random.nextInt (256);

    for (const bool raw : { true, false })
    {
        SCOPED_TRACE (raw ? "raw" : "framed");
        RecordingServer target (raw);
        ASSERT_TRUE (target.startOnFreePort());

        for (const auto& prefix :
             { ""s,
               "GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: x\r\nSec-WebSocket-Version: 13\r\n\r\n"s,
               "GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key1: 1 1\r\n"
               "Sec-WebSocket-Key2: 2 2\r\n\r\n12345678"s })
        {
            auto peer = TestPeer::connectTo (target.getPort());
            peer.send (prefix + garbage);
            peer.receiveFor (50);
        }

        auto healthy = TestPeer::connectTo (target.getPort());
        const auto ping = raw ? "QX Ping\0"s : "\x2c\x9e\xb4\xf2\x08\0\0\0QX Ping\0"s;
        healthy.send (ping);
        EXPECT_EQ (healthy.receive (ping.size()).substr (ping.size() - 8), "QX Pong\0"s);
    }
}

TEST_F (Ntwk_ConnectionTest, OutputThePeerCannotTakeAtOnceArrivesWholeAndInOrder)
{
    auto peer = connectPeer();
    auto* socket = server.getSockets().front();

    // Far more than the socket buffers hold: most of it waits in the queue until the peer reads.
    std::string expected;

    for (int i = 0; i < 16; ++i)
    {
        const std::string block (1 << 19, (char) ('a' + i));
        ASSERT_TRUE (socket->sendMessage (message (block + '\0')));
        expected += block + '\0';
    }

    EXPECT_EQ (peer.receive (expected.size(), 20000), expected);

    // Once the queue is written out, the connection still reads and answers as before.
    peer.send ("after\0"s);
    ASSERT_TRUE (waitForRawMessages (1));
    EXPECT_EQ (server.events.rawMessages.back(), "after\0"s);
    EXPECT_TRUE (server.events.lost.empty());
}

TEST_F (Ntwk_ConnectionTest, PipelinedRequestsAreAllAnsweredInOrderToAPeerThatReads)
{
    AnsweringServer answering (1000);
    ASSERT_TRUE (answering.startOnFreePort());
    TestPeer peer;
    auto* socket = answering.connect (peer);
    ASSERT_NE (socket, nullptr);

    constexpr int requests = 5000;
    ASSERT_TRUE (peer.send (repeated ("get /\0"s, requests)));
    const auto replies = peer.receive ((size_t) requests * answering.reply.getSize(), 20000);
    EXPECT_EQ (replies, repeated (answering.reply.toString().toStdString() + '\0', requests));
    EXPECT_EQ (answering.handled[socket], requests);
}

TEST_F (Ntwk_ConnectionTest, APeerThatReadsNothingIsReadNoFurtherAndItsWaitingWorkGoesWithIt)
{
    AnsweringServer answering (1 << 16);
    ASSERT_TRUE (answering.startOnFreePort());
    TestPeer flooder;
    auto* flooding = answering.connect (flooder);
    ASSERT_NE (flooding, nullptr);

    constexpr int requests = 20000;
    ASSERT_TRUE (flooder.send (repeated ("get /\0"s, requests)));
    pumpMessagesToSeeNothingHappens (500);

    // What the system's buffers and the output queue hold, far from every request.
    const int handledWhileStalled = answering.handled[flooding];
    EXPECT_GT (handledWhileStalled, 0);
    EXPECT_LT (handledWhileStalled, requests / 10);

    auto other = TestPeer::connectTo (answering.getPort());
    ASSERT_TRUE (other.send ("QX Ping\0"s));
    EXPECT_EQ (other.receive (8, 2000), "QX Pong\0"s) << "another peer is served meanwhile";

    flooder.close();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! answering.events.lost.empty(); }));
    pumpMessagesToSeeNothingHappens (200);
    EXPECT_LE (answering.handled[flooding], handledWhileStalled + Ntwk_Connection::maxWorkInFlight);
}

namespace
{
/** A socket that knows its reading thread, to tell when that thread sleeps in its wait for the peer or a wake-up.
    The reader counts the work it hands to the message thread just before it posts it; once it sleeps in that wait
    with the work counted, the post has been made. */
class WatchedReaderSocket : public Ntwk_Socket
{
public:
    using Ntwk_Socket::Ntwk_Socket;

    /** True while the reading thread is blocked in poll. */
    bool isReaderWaiting() const
    {
        const auto thread = readerThread->load();

        if (thread == 0)
            return false;

        std::ifstream state ("/proc/self/task/" + std::to_string (thread) + "/syscall");
        std::string call;

        if (! (state >> call) || call == "running")
            return false;

        const long number = std::strtol (call.c_str(), nullptr, 10);
#ifdef SYS_poll
        if (number == SYS_poll)
            return true;
#endif
        return number == SYS_ppoll;
    }

protected:
    std::thread startReaderThread (std::function<void()> readingLoop) override
    {
        return std::thread (
            [thread = readerThread, loop = std::move (readingLoop)]
            {
                thread->store (::gettid());
                loop();
            });
    }

private:
    const std::shared_ptr<std::atomic<pid_t>> readerThread = std::make_shared<std::atomic<pid_t>> (0);
};

/** Waits, without running the message loop, until the condition holds; false after the time-out. */
bool waitWithoutServing (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; ! condition(); waited += 5)
    {
        if (waited >= timeoutMs)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}
} // namespace

// The peer's end is read before the message thread takes any request up. A peer that only ended its side (as
// `nc -N` does) reads on: it gets every answer, then the connection ends. One that closed altogether refuses the
// first answer, and what it still asked for is dropped rather than worked out for nobody.
TEST_F (Ntwk_ConnectionTest, APeerThatEndsItsSideIsAnsweredInFullAndOneThatClosedIsNot)
{
    constexpr int requests = 20;
    constexpr size_t replySize = 100;

    for (const bool closesAltogether : { false, true })
    {
        SCOPED_TRACE (closesAltogether ? "closed" : "ended its side");
        AnsweringServer answering (replySize);
        ASSERT_TRUE (answering.startOnFreePort());
        TestPeer peer;
        auto* socket = answering.connect (peer);
        ASSERT_NE (socket, nullptr);

        ASSERT_TRUE (peer.send (repeated ("get /\0"s, requests)));

        if (closesAltogether)
            peer.close();
        else
            ASSERT_EQ (::shutdown (peer.getHandle(), SHUT_WR), 0);

        std::this_thread::sleep_for (std::chrono::milliseconds (200));

        if (closesAltogether)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.events.lost.size() == 1; }));
            pumpPendingMessages();
            EXPECT_LE (answering.handled[socket], 4) << "requests of a peer that is gone were worked out";
            continue;
        }

        ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.handled[socket] == requests; }));
        EXPECT_EQ (peer.receive (requests * replySize).size(), requests * replySize);
        EXPECT_TRUE (peer.waitForClose()) << "the connection ends once the peer is answered";
        EXPECT_TRUE (pumpMessagesUntil ([&] { return answering.events.lost.size() == 1; }));
    }
}

// Connections that arrive while the message thread is held wait in the system's backlog beyond a few: a peer
// already connected waits for those few, not for all that arrived.
TEST_F (Ntwk_ConnectionTest, AFloodOfConnectionsPutsOnlyAFewAheadOfAnotherPeer)
{
    struct WatchingServer : AnsweringServer
    {
        using AnsweringServer::AnsweringServer;

        std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record) override
        {
            auto socket = std::make_unique<WatchedReaderSocket> (*this, record);
            created.push_back (socket.get());
            return socket;
        }
    };

    WatchingServer answering (100);
    ASSERT_TRUE (answering.startOnFreePort());
    TestPeer other;
    auto* answered = dynamic_cast<WatchedReaderSocket*> (answering.connect (other));
    ASSERT_NE (answered, nullptr);

    constexpr size_t floodSize = 40;
    std::vector<TestPeer> flood;

    for (size_t i = 0; i < floodSize; ++i)
        flood.push_back (TestPeer::connectTo (answering.getPort()));

    // The accepting thread takes them all while the message thread is held.
    ASSERT_TRUE (waitWithoutMessages ([&] { return connectionsNotYetAccepted (answering.getPort()) == 0; }));
    ASSERT_TRUE (other.send ("get /\0"s));
    // Only once the request is posted does the message thread run: else the connections it takes meanwhile let the
    // accepting thread hand over more ahead of the request.
    ASSERT_TRUE (waitWithoutServing ([&] { return answered->getWorkWaiting() == 1 && answered->isReaderWaiting(); }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.handled[answered] == 1; }));
    EXPECT_LE (answering.socketsAtFirstCommand, 1u + Ntwk_Socket_Server::maxAcceptsWaiting)
        << "the request waited for every new connection";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return answering.getSockets().size() == floodSize + 1; }))
        << "every connection is taken in the end";
}

// A quit request drops the requests that wait and takes no more work or connections, so the message thread gets
// to the quit however busy the peers keep it.
TEST_F (Ntwk_ConnectionTest, AQuitRequestDropsWaitingRequestsAndTakesNoMore)
{
    AnsweringServer answering (100);
    ASSERT_TRUE (answering.startOnFreePort());
    TestPeer peer;
    auto* socket = answering.connect (peer);
    ASSERT_NE (socket, nullptr);

    ASSERT_TRUE (peer.send (repeated ("get /\0"s, 3)));
    ASSERT_TRUE (waitWithoutServing ([&] { return socket->getWorkWaiting() > 0; }));

    bool quitAsked = false;
    QuitSignals::install ([&] { quitAsked = true; });
    ASSERT_EQ (::raise (SIGTERM), 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return quitAsked; }));

    ASSERT_TRUE (peer.send (repeated ("get /\0"s, 3)));
    auto late = TestPeer::connectTo (answering.getPort());
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_EQ (answering.handled[socket], 0);
    EXPECT_EQ (answering.getSockets().size(), 1u) << "a connection was taken after the quit request";
    QuitSignals::uninstall();
}

// Replies that peers leave unread count on one budget: past it the peer holding the most goes, and one that reads
// keeps getting all it asked for.
TEST_F (Ntwk_ConnectionTest, PeersWhoseUnreadRepliesGoOverTheSharedBudgetLoseTheOneHoldingTheMost)
{
    const ScopedBudgetLimit limit (Ntwk_MemoryBudget::replies(), 4 << 20);
    AnsweringServer answering (256 << 10);
    ASSERT_TRUE (answering.startOnFreePort());

    TestPeer reading;
    auto* readingSocket = answering.connect (reading);
    TestPeer hoarder;
    auto* hoarding = answering.connect (hoarder, 2);
    ASSERT_NE (hoarding, nullptr);

    testing::internal::CaptureStderr();
    ASSERT_TRUE (hoarder.send (repeated ("get /\0"s, 64)));
    EXPECT_TRUE (hoarder.waitForClose (10000)) << "the peer that takes none of its 16 MiB of replies is dropped";
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_NE (log.find ("ERROR: The unsent replies of all network peers went over 4.0 MB: dropping the peer that "
                         "holds the most, 127.0.0.1"),
               std::string::npos)
        << log;

    constexpr int requests = 12;
    ASSERT_TRUE (reading.send (repeated ("get /\0"s, requests)));
    EXPECT_EQ (reading.receive (requests * answering.reply.getSize(), 20000).size(),
               requests * answering.reply.getSize());
    EXPECT_EQ (answering.handled[readingSocket], requests);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (Ntwk_MemoryBudget::replies()).getTotal() < (1 << 20); }));
}

// A peer that leaves its replies waiting and takes none of them for the stall limit is dropped, whatever they hold.
TEST_F (Ntwk_ConnectionTest, APeerThatTakesNoneOfItsWaitingRepliesIsDisconnected)
{
    Ntwk_Timing timing;
    timing.stalledMessageMs = 1000;
    const ScopedTiming stalling (timing);
    AnsweringServer answering (256 << 10);
    ASSERT_TRUE (answering.startOnFreePort());

    auto sleeper = TestPeer::connectTo (answering.getPort());
    ASSERT_NE (answering.waitForSocket(), nullptr);
    testing::internal::CaptureStderr();
    ASSERT_TRUE (sleeper.send (repeated ("get /\0"s, 100)));

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.events.lost.size() == 1; }));
    EXPECT_GE (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (900));
    EXPECT_TRUE (sleeper.waitForClose());

    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_NE (said.find ("ERROR: The network peer 127.0.0.1 took none of its "), std::string::npos) << said;
    EXPECT_NE (said.find (" waiting bytes for 1000 ms: closing the connection\n"), std::string::npos) << said;
}

// Each peer's work takes its turn on the message thread: a peer that asks for much costly work makes another
// wait for a slice of it, not for all of it.
TEST_F (Ntwk_ConnectionTest, PeersTakeTurnsSoAnotherWaitsForASliceOfABusyPeersWork)
{
    AnsweringServer answering (100);
    answering.workMs = 5;
    ASSERT_TRUE (answering.startOnFreePort());
    TestPeer busy;
    auto* busySocket = answering.connect (busy);
    TestPeer other;
    auto* otherSocket = answering.connect (other, 2);
    ASSERT_NE (otherSocket, nullptr);

    constexpr int requests = 60;
    ASSERT_TRUE (busy.send (repeated ("get /\0"s, requests)));
    ASSERT_TRUE (waitWithoutServing ([&] { return busySocket->getWorkWaiting() == 1; }));
    ASSERT_TRUE (other.send ("get /\0"s));
    ASSERT_TRUE (waitWithoutServing ([&] { return otherSocket->getWorkWaiting() == 1; }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.handled[busySocket] == requests; }));
    ASSERT_EQ (answering.handled[otherSocket], 1);
    const auto otherTurn = std::find (answering.order.begin(), answering.order.end(), otherSocket);
    EXPECT_LT (otherTurn - answering.order.begin(), requests / 2) << "the other peer waited for all the busy one asked";
    EXPECT_EQ (busy.receive (requests * answering.reply.getSize()).size(), requests * answering.reply.getSize());
}

// Connections are taken as they come, and one whose peer waits for an answer goes ahead of those whose peers have
// already ended their side (as a flood of connections that send and close does).
TEST_F (Ntwk_ConnectionTest, ANewcomerGoesAheadOfConnectionsWhosePeersHaveEnded)
{
    AnsweringServer answering (100);
    ASSERT_TRUE (answering.startOnFreePort());

    constexpr size_t floodSize = 30;
    std::vector<TestPeer> flood;

    for (size_t i = 0; i < floodSize; ++i)
    {
        flood.push_back (TestPeer::connectTo (answering.getPort()));
        ASSERT_EQ (::shutdown (flood.back().getHandle(), SHUT_WR), 0);
    }

    auto newcomer = TestPeer::connectTo (answering.getPort());
    ASSERT_TRUE (newcomer.send ("get /\0"s));
    ASSERT_TRUE (waitWithoutMessages ([&] { return connectionsNotYetAccepted (answering.getPort()) == 0; }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.socketsAtFirstCommand > 0; }));
    EXPECT_LE (answering.socketsAtFirstCommand, 1u + 2 * Ntwk_Socket_Server::maxAcceptsWaiting)
        << "the newcomer waited for every connection that came before it";
    EXPECT_EQ (newcomer.receive (answering.reply.getSize()).size(), answering.reply.getSize());
}

// A peer that asked something is taken ahead of connections that wait with nothing sent yet (as a flood's do
// between their connect and their close), and those are all taken in the end.
TEST_F (Ntwk_ConnectionTest, ANewcomerThatAskedGoesAheadOfConnectionsThatHaveSentNothing)
{
    AnsweringServer answering (100);
    ASSERT_TRUE (answering.startOnFreePort());

    // With the message thread held, a few of these wait for it and the rest wait to be handed over.
    constexpr size_t silentCount = 40;
    std::vector<TestPeer> silent;

    for (size_t i = 0; i < silentCount; ++i)
        silent.push_back (TestPeer::connectTo (answering.getPort()));

    auto newcomer = TestPeer::connectTo (answering.getPort());
    ASSERT_TRUE (newcomer.send ("get /\0"s));
    ASSERT_TRUE (waitWithoutMessages ([&] { return connectionsNotYetAccepted (answering.getPort()) == 0; }));

    // Taken behind at most those already handed to the message thread; its reader may then take its time.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answering.socketsAtFirstCommand > 0; }));
    const auto taken = std::find (answering.created.begin(), answering.created.end(), answering.order.front());
    EXPECT_LE (taken - answering.created.begin(), Ntwk_Socket_Server::maxAcceptsWaiting)
        << "the newcomer waited for every connection that had sent nothing";
    EXPECT_EQ (newcomer.receive (answering.reply.getSize()).size(), answering.reply.getSize());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return answering.getSockets().size() == silentCount + 1; }));
}

// The process's last descriptors are left to the program's own files: connections beyond wait until some close.
TEST_F (Ntwk_ConnectionTest, TheLastDescriptorsAreLeftToTheProgramsOwnFiles)
{
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &saved), 0);
    const auto open = (rlim_t) juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFiles);
    rlimit lowered = saved;
    lowered.rlim_cur = open + Ntwk_Socket_Server::reservedDescriptors + 60;
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &lowered), 0);

    AnsweringServer answering (100);
    ASSERT_TRUE (answering.startOnFreePort());

    // Each connection takes one descriptor here and two on the server's side.
    std::vector<TestPeer> peers;

    for (int i = 0; i < 25; ++i)
        peers.push_back (TestPeer::connectTo (answering.getPort()));

    pumpMessagesToSeeNothingHappens (500);
    EXPECT_LT (answering.getSockets().size(), peers.size());

    // While connections wait, the server checks its room again and again: the program's files open throughout.
    int refused = 0;

    for (const auto end = juce::Time::getMillisecondCounter() + 1200; juce::Time::getMillisecondCounter() < end;)
    {
        const int file = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);
        refused += file < 0 ? 1 : 0;

        if (file >= 0)
            ::close (file);
    }

    EXPECT_EQ (refused, 0);

    std::vector<std::unique_ptr<juce::FileInputStream>> files;

    for (int i = 0; i < Ntwk_Socket_Server::reservedDescriptors / 2; ++i)
    {
        files.push_back (std::make_unique<juce::FileInputStream> (juce::File ("/proc/self/status")));
        EXPECT_TRUE (files.back()->openedOk()) << "file " << i;
    }

    files.clear();
    const auto taken = answering.getSockets().size();
    peers.erase (peers.begin(), peers.begin() + 10);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return answering.getSockets().size() > taken - 10 + 5; }))
        << "connections that waited are taken once descriptors are free again";

    peers.clear();
    answering.stop();
    ::setrlimit (RLIMIT_NOFILE, &saved);
}

namespace
{
/** An accepted connection on one end of a packet socket pair: every write the connection makes arrives at the
    other end as one packet, so the test sees how many writes carried the bytes. */
class PacketConnection : public Ntwk_Connection
{
public:
    explicit PacketConnection (bool raw)
        : raw (raw)
    {
        int ends[2];
        EXPECT_EQ (::socketpair (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        startAccepted (std::make_unique<Ntwk_StreamSocket> (ends[0], "127.0.0.1"));
        peer = ends[1];
    }

    ~PacketConnection() override
    {
        disconnect();
        ::close (peer);
    }

    /** Sends bytes from the other end as one packet. */
    void sendFromPeer (const std::string& bytes)
    {
        EXPECT_EQ (::send (peer, bytes.data(), bytes.size(), 0), (ssize_t) bytes.size());
    }

    std::function<void (const std::string&)> onMessage;

    /** The packets that arrive within the time, each as written. */
    std::vector<std::string> packets (int timeoutMs)
    {
        std::vector<std::string> result;
        char buffer[1 << 16];
        pollfd handle { peer, POLLIN, 0 };

        while (::poll (&handle, 1, timeoutMs) > 0)
        {
            const auto count = ::recv (peer, buffer, sizeof (buffer), 0);

            if (count <= 0)
                break;

            result.emplace_back (buffer, (size_t) count);
        }

        return result;
    }

private:
    bool isRawMode() const override { return raw; }

    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (onMessage)
            onMessage (message.toString().toStdString());
    }

    bool raw;
    int peer = -1;
};
} // namespace

TEST (Ntwk_ConnectionBatchTest, ABatchGoesOutInOneWriteWithTheBytesOfSeparateSends)
{
    for (const bool raw : { true, false })
    {
        SCOPED_TRACE (raw ? "raw" : "framed");
        PacketConnection connection (raw);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return connection.isConnected(); }));

        std::string separately;

        for (const auto* text : { "one", "two", "three" })
        {
            connection.sendMessage (message (std::string (text) + '\0'));
            separately += connection.packets (200).at (0);
        }

        {
            const Ntwk_Connection::Batch outer (connection);

            for (const auto* text : { "one", "two" })
                connection.sendMessage (message (std::string (text) + '\0'));

            {
                const Ntwk_Connection::Batch inner (connection);
                connection.sendMessage (message (std::string ("three") + '\0'));
            }

            EXPECT_TRUE (connection.packets (50).empty()) << "nothing leaves before the outermost batch ends";
        }

        const auto batched = connection.packets (200);
        ASSERT_EQ (batched.size(), 1u);
        EXPECT_EQ (batched[0], separately);
    }
}

// The messages of one read reach the message thread together; one that deletes its connection ends the rest.
TEST (Ntwk_ConnectionBatchTest, MessagesOfOneReadArriveInOrderAndStopWhenOneDeletesTheConnection)
{
    auto connection = std::make_unique<PacketConnection> (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return connection->isConnected(); }));
    std::vector<std::string> heard;

    connection->onMessage = [&] (const std::string& text)
    {
        heard.push_back (text);

        if (text == "bye")
            connection.reset();
    };

    connection->sendFromPeer ("one\0two\0three\0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return heard.size() == 3; }));
    EXPECT_EQ (heard, (std::vector<std::string> { "one", "two", "three" }));

    connection->sendFromPeer ("four\0bye\0never\0"s);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return connection == nullptr; }));
    pumpPendingMessages();
    EXPECT_EQ (heard, (std::vector<std::string> { "one", "two", "three", "four", "bye" }));
}
