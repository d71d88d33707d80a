#pragma once

#include "MessagePump.h"

#include "remote/client/Ntwk_Client.h"
#include "remote/network/Ntwk_Command.h"
#include "remote/servers/Ntwk_Server.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/network/Ntwk_Timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

/** A plain TCP endpoint on the test's side of a connection, reading and writing bytes exactly as given. While it
    waits it runs the message loop, so the connection under test can do its work. */
class TestPeer
{
public:
    explicit TestPeer (int connectedHandle = -1);
    TestPeer (TestPeer&& other) noexcept;
    TestPeer& operator= (TestPeer&& other) noexcept;
    ~TestPeer();

    /** Connects to 127.0.0.1 and the port; an unconnected peer when that fails. */
    static TestPeer connectTo (int port);

    bool isOpen() const { return handle >= 0; }
    int getHandle() const { return handle; }
    bool send (const std::string& bytes);

    /** Waits until count bytes arrived and takes them; fewer when the time ran out or the other side closed. */
    std::string receive (size_t count, int timeoutMs = hangGuardMs);
    /** Takes what arrives within the time. */
    std::string receiveFor (int milliseconds);
    /** Waits until the byte sequence arrived and takes everything up to and including it. */
    std::string receiveUntil (const std::string& end, int timeoutMs = hangGuardMs);
    /** Waits until the other side closed (after taking what it sent). */
    bool waitForClose (int timeoutMs = hangGuardMs);
    void close();

private:
    bool readSome();
    bool canWrite() const;

    int handle = -1;
    bool closedByPeer = false;
    std::string buffer;
};

/** A plain listening socket on 127.0.0.1 and a free port, for connections made by the code under test. */
class TestListener
{
public:
    TestListener();
    ~TestListener();

    int getPort() const { return port; }
    /** Takes the next connection. */
    TestPeer accept (int timeoutMs = hangGuardMs);

private:
    int handle = -1;
    int port = 0;
};

/** Sets the network intervals for one test and restores them afterwards. */
class ScopedTiming
{
public:
    explicit ScopedTiming (const Ntwk_Timing& timing);
    ~ScopedTiming();

private:
    Ntwk_Timing saved;
};

/** Waits without running the message loop, so nothing posted to it is done meanwhile, until a condition that
    other threads make true holds; false when the time-out passes first. */
bool waitWithoutMessages (const std::function<bool()>& condition, int timeoutMs = hangGuardMs);

/** The connections a listening socket on the port holds that nobody has accepted yet, as the system counts them
    (-1 when no socket listens there): zero once a server's accepting thread has taken every connection made. */
int connectionsNotYetAccepted (int port);

/** Keep-alive time that moves only when the test moves it: the network clock stands still between the test's
    steps, and ticks are an hour long, so no keep-alive timer falls due while a test runs and the test runs each
    tick itself (Ntwk_Socket::runKeepAliveTick). Make it before the sockets and end it after them. */
class SteppedKeepAliveClock
{
public:
    static constexpr int tickMs = 60 * 60 * 1000;

    SteppedKeepAliveClock();

    /** One tick of time passes. */
    void advance() { now->fetch_add (tickMs); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> now;
    ScopedTiming timing;
};

/** What a socket owner was told, in order. */
struct OwnerEvents
{
    std::vector<Ntwk_Socket*> made, lost;
    std::vector<std::string> commands; // each command as it would go out again in the text or JSON form
    std::vector<Ntwk_Socket*> commandSockets;
    std::vector<std::string> rawMessages;
    std::vector<std::string> httpPaths;

    void clear() { *this = OwnerEvents(); }
};

/** The wire form of a command as a byte string. */
std::string wireOf (Ntwk_Command& command, const Ntwk_Path* pathOverride = nullptr);

/** A value as indented JSON text, as the servers send it. */
juce::String json (const juce::var& value);

/** A server on 127.0.0.1 that records what its sockets report and keeps the default behaviour otherwise. */
class RecordingServer : public Ntwk_Server
{
public:
    explicit RecordingServer (bool raw = true, bool bigEndian = false, const juce::String& name = {});

    /** Starts on a free port under a test service type; the port is getPort(). */
    bool startOnFreePort (const juce::String& serviceName = "Test Server", bool requiresLink = false);

    /** Waits until a socket was accepted and answers the newest one. */
    Ntwk_Socket* waitForSocket (size_t count = 1, int timeoutMs = hangGuardMs);

    void connectionMade (Ntwk_Socket& socket) override;
    void connectionLost (Ntwk_Socket& socket) override;
    void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override;
    void rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message) override;
    void httpGet (Ntwk_Socket& socket, const juce::String& path) override;

    OwnerEvents events;
    static constexpr const char* serviceType = "_korvalatest._tcp.";
};

/** A client that records what its sockets report. */
class RecordingClient : public Ntwk_Client
{
public:
    explicit RecordingClient (bool identify = true, bool keepAlive = false, bool bigEndian = false, bool raw = true);

    void connectionMade (Ntwk_Socket& socket) override;
    void connectionLost (Ntwk_Socket& socket) override;
    void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override;
    void rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message) override;

    OwnerEvents events;
};

/** A raw-text client of an object-tree server: commands go out with their NUL, replies come back as parsed JSON. */
class JsonTextClient
{
public:
    explicit JsonTextClient (int port)
        : peer (TestPeer::connectTo (port))
    {
    }

    /** A client as a page in a browser is: it upgrades to WebSocket frames presenting the Origin (none when it is
        empty, as a script's WebSocket client). The answer to the upgrade is in upgradeReply ("HTTP/1.1 101 ..." when
        it was taken). */
    static JsonTextClient webPage (int port, const std::string& origin)
    {
        JsonTextClient client (port);
        client.frames = true;
        client.peer.send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          + (origin.empty() ? std::string() : "Origin: " + origin + "\r\n")
                          + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        client.upgradeReply = client.peer.receiveUntil ("\r\n\r\n");
        return client;
    }

    void send (const std::string& text)
    {
        if (! frames)
        {
            peer.send (text + '\0');
            return;
        }

        // A masked text frame, as clients send them.
        const unsigned char mask[4] = { 9, 8, 7, 6 };
        std::string frame { (char) 0x81 };

        if (text.size() < 126)
        {
            frame.push_back ((char) (0x80 | text.size()));
        }
        else
        {
            frame.push_back ((char) (0x80 | 126));
            frame.push_back ((char) (text.size() >> 8));
            frame.push_back ((char) (text.size() & 0xff));
        }

        frame.append (reinterpret_cast<const char*> (mask), 4);

        for (size_t i = 0; i < text.size(); ++i)
            frame.push_back ((char) (text[i] ^ mask[i & 3]));

        peer.send (frame);
    }

    /** The next message as {"path", "parameters", "data"}; void when none arrives in time. */
    juce::var next (int timeoutMs = hangGuardMs)
    {
        const auto message = frames ? nextFrame (timeoutMs) : peer.receiveUntil ("\0"s, timeoutMs);

        if (message.empty())
            return {};

        return juce::JSON::parse (juce::String::fromUTF8 (message.data(), (int) message.size() - (frames ? 0 : 1)));
    }

    /** The data of the next message, which must be for the path. */
    juce::var nextData (const juce::String& path)
    {
        const auto message = next();
        EXPECT_EQ (message["path"].toString(), path) << juce::JSON::toString (message, true);
        return message["data"];
    }

    /** The text of the next message, which must be an error for the path "log". */
    juce::String nextLog() { return nextData ("log").toString(); }

    /** Sends a get and answers the data of its reply (whose path is the address, without the query). */
    juce::var get (const juce::String& path)
    {
        send ("get " + path.toStdString());
        return nextData (path.upToFirstOccurrenceOf ("?", false, false));
    }

    /** Takes every message that arrives until none comes for a while. */
    std::vector<juce::var> drain (int quietMs = 300)
    {
        std::vector<juce::var> messages;

        for (auto message = next (quietMs); ! message.isVoid(); message = next (quietMs))
            messages.push_back (message);

        return messages;
    }

    bool staysQuiet (int milliseconds = 200) { return peer.receiveFor (milliseconds).empty(); }

    TestPeer peer;
    std::string upgradeReply;

private:
    // The payload of the next unmasked frame the server sends; empty when none comes in time.
    std::string nextFrame (int timeoutMs)
    {
        const auto head = peer.receive (2, timeoutMs);

        if (head.size() < 2)
            return {};

        size_t length = (unsigned char) head[1] & 0x7f;

        if (length >= 126)
        {
            const auto extended = peer.receive (length == 126 ? 2 : 8, timeoutMs);
            length = 0;

            for (const auto byte : extended)
                length = (length << 8) | (unsigned char) byte;
        }

        return peer.receive (length, timeoutMs);
    }

    bool frames = false;
};
