/*
 * Supplies the network tests with both ends of a connection: plain loopback sockets that play the
 * remote party, and servers and clients that record their callbacks. Most waits pump messages
 * while polling without blocking, so that code relying on the same message loop can make progress
 * meanwhile. Timing can be replaced for a scope, also by a clock that is stepped by hand. An
 * environment registered at start-up switches service discovery to the in-process registry before
 * the first test runs.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "NetworkTestSupport.h"

#include "MessagePump.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Nothing in these tests reaches a discovery daemon; servers and clients meet in the in-process registry.
class InProcessDiscovery : public testing::Environment
{
public:
    void SetUp() override { Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess); }
};

// The variable exists to run the registration during static initialisation. GoogleTest takes
// ownership of the environment, so it is not deleted here.
[[maybe_unused]] const auto* const discovery = testing::AddGlobalTestEnvironment (new InProcessDiscovery);

sockaddr_in loopback (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port and address go into the structure in network byte order. Port 0 is allowed and lets the
    // system pick one when binding.
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}
} // namespace

//==============================================================================
TestPeer::TestPeer (int connectedHandle)
    : handle (connectedHandle)
{
    // A negative handle makes an empty peer. A real one is set to non-blocking, because the read
    // loops below end when a read finds nothing and would otherwise hang.
    if (handle >= 0)
        ::fcntl (handle, F_SETFL, ::fcntl (handle, F_GETFL, 0) | O_NONBLOCK);
}

// The source is left with -1, so just one of the two objects closes the socket.
TestPeer::TestPeer (TestPeer&& other) noexcept
    : handle (std::exchange (other.handle, -1))
    , closedByPeer (other.closedByPeer)
    , buffer (std::move (other.buffer))
{
}

TestPeer& TestPeer::operator= (TestPeer&& other) noexcept
{
    // The connection held so far would leak if its handle were simply overwritten.
    close();
    handle = std::exchange (other.handle, -1);
    closedByPeer = other.closedByPeer;
    buffer = std::move (other.buffer);
    return *this;
}

TestPeer::~TestPeer()
{
    close();
}

TestPeer TestPeer::connectTo (int port)
{
    // The socket still blocks while connecting and becomes non-blocking in the constructor. On
    // loopback the connection completes as soon as the listener has queued it, before anyone
    // accepts it.
    const int handle = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = loopback (port);

    if (::connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (handle);
        return TestPeer();
    }

    // Sends small writes at once instead of letting the system hold them back to merge them.
    const int on = 1;
    ::setsockopt (handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
    return TestPeer (handle);
}

// Sends the whole string or returns false. A non-blocking socket may take only a part, say 60000
// of 100000 bytes, in which case the next round goes on at offset 60000.
bool TestPeer::send (const std::string& bytes)
{
    size_t sent = 0;

    while (sent < bytes.size())
    {
        // With MSG_NOSIGNAL a closed connection is reported as an error; otherwise the signal
        // would end the test process.
        const auto count = ::send (handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (count < 0 && errno != EAGAIN)
            return false;

        // When the socket is full, messages are pumped until it can take more, which lets a
        // receiver in this process drain it.
        if (count > 0)
            sent += (size_t) count;
        else if (! pumpMessagesUntil ([this] { return canWrite(); }))
            return false;
    }

    return true;
}

// Returns true only if bytes were added, so callers can loop until nothing is left. A count of 0
// means the other side has closed; a negative one, such as when nothing has arrived yet, leaves
// closedByPeer alone.
bool TestPeer::readSome()
{
    char chunk[65536];
    const auto count = ::recv (handle, chunk, sizeof (chunk), 0);

    if (count > 0)
        buffer.append (chunk, (size_t) count);
    else if (count == 0)
        closedByPeer = true;

    return count > 0;
}

bool TestPeer::canWrite() const
{
    pollfd entry { handle, POLLOUT, 0 };
    // The timeout of 0 makes this a mere look. An error or hang-up also counts as ready, and the
    // next send then reports it.
    return ::poll (&entry, 1, 0) == 1;
}

// Waits for count bytes, a close or the timeout, and then takes at most count. With "abcdef"
// buffered and a count of 4 it returns "abcd" and keeps "ef" for the next call; a short result
// means a close or a timeout.
std::string TestPeer::receive (size_t count, int timeoutMs)
{
    pumpMessagesUntil (
        [&]
        {
            while (readSome())
            {
            }
            return buffer.size() >= count || closedByPeer;
        },
        timeoutMs);

    const auto taken = buffer.substr (0, count);
    buffer.erase (0, taken.size());
    return taken;
}

// Collects whatever arrives over the whole period and ends early only on a close. It suits checks
// that nothing, or nothing more, is sent.
std::string TestPeer::receiveFor (int milliseconds)
{
    pumpMessagesUntil (
        [&]
        {
            while (readSome())
            {
            }
            return closedByPeer;
        },
        milliseconds);

    return std::exchange (buffer, {});
}

// Returns everything up to and including the end mark and keeps the rest: for "END" in "abENDcd"
// that is 2 + 3 = 5 characters, leaving "cd". Without the mark, after a close or a timeout, it
// returns all that was buffered.
std::string TestPeer::receiveUntil (const std::string& end, int timeoutMs)
{
    pumpMessagesUntil (
        [&]
        {
            while (readSome())
            {
            }
            return buffer.find (end) != std::string::npos || closedByPeer;
        },
        timeoutMs);

    const auto position = buffer.find (end);
    const auto taken =
        position == std::string::npos ? std::exchange (buffer, {}) : buffer.substr (0, position + end.size());
    // If the mark was missing, the buffer has been emptied already and this erases nothing.
    buffer.erase (0, taken.size());
    return taken;
}

// Bytes that arrive before the close are kept in the buffer and can still be received afterwards.
bool TestPeer::waitForClose (int timeoutMs)
{
    return pumpMessagesUntil (
        [&]
        {
            while (readSome())
            {
            }
            return closedByPeer;
        },
        timeoutMs);
}

void TestPeer::close()
{
    if (handle >= 0)
        ::close (handle);

    // Lets close be called again, as the destructor does after an explicit call, without closing a
    // handle number that may have been reused.
    handle = -1;
}

//==============================================================================
TestListener::TestListener()
    : handle (::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    auto address = loopback (0);
    socklen_t length = sizeof (address);

    // Binding to port 0 picks a free port and getsockname reads back which one. The port is set
    // only if all three calls succeed.
    if (::bind (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 && ::listen (handle, 8) == 0
        && ::getsockname (handle, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);
}

TestListener::~TestListener()
{
    ::close (handle);
}

TestPeer TestListener::accept (int timeoutMs)
{
    int accepted = -1;
    pumpMessagesUntil (
        [&]
        {
            pollfd waiting { handle, POLLIN, 0 };

            // The listening socket blocks, so it is polled first; accepting with nobody waiting
            // would stall the message loop. On a timeout the handle stays -1 and the result is an
            // empty peer.
            if (::poll (&waiting, 1, 0) == 1)
                accepted = ::accept4 (handle, nullptr, nullptr, SOCK_CLOEXEC);

            return accepted >= 0;
        },
        timeoutMs);

    return TestPeer (accepted);
}

//==============================================================================
ScopedTiming::ScopedTiming (const Ntwk_Timing& timing)
    : saved (Ntwk_Timing::get())
{
    // Writes through what get returns, so the new values hold for all users of it until the
    // destructor restores the old ones. Nested scopes have to end in reverse order.
    Ntwk_Timing::get() = timing;
}

ScopedTiming::~ScopedTiming()
{
    Ntwk_Timing::get() = saved;
}

// For conditions that must come true without the message loop, for instance through another
// thread. The condition is tested before the time, so it is looked at once even with a timeout of
// 0.
bool waitWithoutMessages (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

// Relies on the table Linux keeps for IPv4 sockets. Returns -1 if nothing listens on the port,
// which differs from 0, a listener with no connection waiting.
int connectionsNotYetAccepted (int port)
{
    // Each line of the table: slot, local address:port, remote address:port, state, send:receive queues (hex).
    // For a listening socket (state 0A) the receive queue is its backlog of connections not yet accepted.
    std::ifstream table ("/proc/net/tcp");
    std::string line;
    // Skips the line of column titles.
    std::getline (table, line);

    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state, queues;

        if (! (fields >> slot >> local >> remote >> state >> queues) || state != "0A")
            continue;

        const auto colon = local.rfind (':');

        // Port and queue are in base 16: a local address ending in ":1F90" is port 8080, and
        // "00000000:00000002" gives 2 waiting connections.
        if (colon != std::string::npos && std::stoi (local.substr (colon + 1), nullptr, 16) == port)
            return std::stoi (queues.substr (queues.find (':') + 1), nullptr, 16);
    }

    return -1;
}

namespace
{
Ntwk_Timing steppedTiming (std::shared_ptr<std::atomic<std::int64_t>> now)
{
    Ntwk_Timing timing;
    timing.keepAliveTickMs = SteppedKeepAliveClock::tickMs;
    // The lambda holds its own share of the counter, so a copy of this timing stays usable even
    // after the clock object is gone.
    timing.clockMs = [now] { return now->load(); };
    return timing;
}
} // namespace

// The timing is made from now, so now has to be declared before it in the class. The clock starts
// at one tick, not at zero.
SteppedKeepAliveClock::SteppedKeepAliveClock()
    : now (std::make_shared<std::atomic<std::int64_t>> (SteppedKeepAliveClock::tickMs))
    , timing (steppedTiming (now))
{
}

std::string wireOf (Ntwk_Command& command, const Ntwk_Path* pathOverride)
{
    const auto& block = command.serialise (pathOverride);
    // The size is passed along because serialised bytes may contain zeros, at which a string made
    // from the pointer alone would stop.
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

juce::String json (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

//==============================================================================
RecordingServer::RecordingServer (bool raw, bool bigEndian, const juce::String& name)
    : Ntwk_Server (name, true, bigEndian, raw)
{
    // Keeps the server reachable from this machine only.
    setListenAddress ("127.0.0.1");
}

bool RecordingServer::startOnFreePort (const juce::String& serviceName, bool requiresLink)
{
    return start (serviceType, serviceName, 0, "test server", requiresLink);
}

// The count starts at 1, so 1 returns the first connection made. Lost connections are not taken
// out of the list: 2 means the second one ever made, even if the first has gone. Returns null on a
// timeout.
Ntwk_Socket* RecordingServer::waitForSocket (size_t count, int timeoutMs)
{
    pumpMessagesUntil ([&] { return events.made.size() >= count; }, timeoutMs);
    return events.made.size() >= count ? events.made[count - 1] : nullptr;
}

void RecordingServer::connectionMade (Ntwk_Socket& socket)
{
    events.made.push_back (&socket);
}

void RecordingServer::connectionLost (Ntwk_Socket& socket)
{
    events.lost.push_back (&socket);
    // The loss is recorded first and then handed on, so the server's regular handling still takes
    // place.
    Ntwk_Server::connectionLost (socket);
}

void RecordingServer::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    events.commandSockets.push_back (&socket);
    // Stored as serialised bytes and not as a reference, so tests can compare it after the
    // callback has returned.
    events.commands.push_back (wireOf (command));
}

void RecordingServer::rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message)
{
    juce::ignoreUnused (socket);
    events.rawMessages.emplace_back (static_cast<const char*> (message.getData()), message.getSize());
}

void RecordingServer::httpGet (Ntwk_Socket& socket, const juce::String& path)
{
    events.httpPaths.push_back (path.toStdString());
    // The path is noted and the request is still left to the server's own handler.
    Ntwk_Server::httpGet (socket, path);
}

//==============================================================================
RecordingClient::RecordingClient (bool identify, bool keepAlive, bool bigEndian, bool raw)
    : Ntwk_Client (identify, keepAlive, bigEndian, raw)
{
}

void RecordingClient::connectionMade (Ntwk_Socket& socket)
{
    events.made.push_back (&socket);
    // Passed on to the base class here, whereas a lost connection is merely recorded; the
    // recording server does it the other way round.
    Ntwk_Client::connectionMade (socket);
}

void RecordingClient::connectionLost (Ntwk_Socket& socket)
{
    events.lost.push_back (&socket);
}

void RecordingClient::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    events.commandSockets.push_back (&socket);
    events.commands.push_back (wireOf (command));
}

void RecordingClient::rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message)
{
    juce::ignoreUnused (socket);
    events.rawMessages.emplace_back (static_cast<const char*> (message.getData()), message.getSize());
}
