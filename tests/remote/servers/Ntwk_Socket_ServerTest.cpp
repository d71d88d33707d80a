#include "tests/remote/NetworkTestSupport.h"

#include "remote/servers/Ntwk_Socket_Server.h"

#include "DescriptorSqueeze.h"
#include "MessagePump.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace
{
// A process at its task limit: starting a thread fails as std::thread reports it.
[[noreturn]] std::thread noThread()
{
    throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
}

class ThreadlessSocket : public Ntwk_Socket
{
public:
    using Ntwk_Socket::Ntwk_Socket;

protected:
    std::thread startReaderThread (std::function<void()>) override { return noThread(); }
};

class ThreadlessConnection : public Ntwk_Connection
{
protected:
    std::thread startReaderThread (std::function<void()>) override { return noThread(); }
};

/** A server whose sockets get no reading thread while threadsRunOut is set. */
class TaskLimitedServer : public RecordingServer
{
public:
    std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record) override
    {
        if (threadsRunOut)
            return std::make_unique<ThreadlessSocket> (*this, record);

        return RecordingServer::createSocket (record);
    }

    bool threadsRunOut = true;
};

// The processor time, in seconds, a thread of this process with the given name has used.
double threadCpuSeconds (const std::string& name)
{
    double seconds = -1.0;
    auto* folder = ::opendir ("/proc/self/task");

    if (folder == nullptr)
        return seconds;

    while (const auto* entry = ::readdir (folder))
    {
        const std::string task = std::string ("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline (std::ifstream (task + "/comm"), comm);

        if (comm != name)
            continue;

        // utime and stime are the 12th and 13th fields after the closing parenthesis of the name.
        std::string stat;
        std::getline (std::ifstream (task + "/stat"), stat);
        std::istringstream fields (stat.substr (stat.rfind (')') + 2));
        std::string field;
        long ticks = 0;

        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12)
                ticks += std::stol (field);

        seconds = (double) ticks / (double) ::sysconf (_SC_CLK_TCK);
    }

    ::closedir (folder);
    return seconds;
}
} // namespace

// A process out of descriptors keeps serving the connections it has, leaves the waiting one queued without
// spinning on it, and takes it once descriptors are free again, beyond a reserve for the program's own files.
TEST (Ntwk_Socket_ServerTest, OutOfDescriptorsTheServerWaitsWithoutSpinningAndAcceptsLater)
{
    const TempHome home;
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort ("Squeezed"));
    auto kept = TestPeer::connectTo (server.getPort());
    ASSERT_NE (server.waitForSocket (1), nullptr);

    // One exchange first: the sanitizer's check of a type it meets for the first time needs a descriptor.
    kept.send ("QX Ping\0"s);
    ASSERT_EQ (kept.receive (8), "QX Pong\0"s);

    TestPeer waiting;
    int answered = 0, asked = 0;
    const auto cpuBefore = threadCpuSeconds ("Ntwk accept");
    ASSERT_GE (cpuBefore, 0.0);

    {
        DescriptorSqueeze squeeze (32);
        ASSERT_TRUE (squeeze.holdsAny());
        squeeze.release (1);
        waiting = TestPeer::connectTo (server.getPort());
        ASSERT_TRUE (waiting.isOpen());

        // Half a second of pings on the kept connection while the new one cannot be accepted.
        const auto end = juce::Time::getMillisecondCounter() + 500;

        while (juce::Time::getMillisecondCounter() < end)
        {
            ++asked;
            kept.send ("QX Ping\0"s);
            answered += kept.receive (8) == "QX Pong\0"s ? 1 : 0;
        }

        EXPECT_EQ (server.getSockets().size(), 1u);

        // An accepted connection needs two descriptors, its socket and its reader's wake handle, and leaves the
        // program's own files their reserve: with only the two free the connection still waits.
        squeeze.release (2);
        pumpMessagesToSeeNothingHappens (600);
        EXPECT_EQ (server.getSockets().size(), 1u) << "a connection took the descriptors kept for files";

        squeeze.release (Ntwk_Socket_Server::reservedDescriptors);
        EXPECT_NE (server.waitForSocket (2), nullptr);
    }

    const auto acceptorCpu = threadCpuSeconds ("Ntwk accept") - cpuBefore;
    EXPECT_EQ (answered, asked);
    EXPECT_LT (acceptorCpu, 0.1) << "the accepting thread spins while no descriptor is free";
    waiting.send ("QX Ping\0"s);
    EXPECT_EQ (waiting.receive (8), "QX Pong\0"s);
}

// A connection whose thread cannot start is refused and closed; the program and its other connections go on.
TEST (Ntwk_Socket_ServerTest, AConnectionWithoutAThreadIsRefusedAndTheServerGoesOn)
{
    const TempHome home;
    TaskLimitedServer server;
    ASSERT_TRUE (server.startOnFreePort ("Task limited"));

    auto refused = TestPeer::connectTo (server.getPort());
    ASSERT_TRUE (refused.isOpen());
    EXPECT_TRUE (refused.waitForClose());
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_TRUE (server.getSockets().empty());
    EXPECT_TRUE (server.events.made.empty()) << "a refused connection is never reported made";

    ThreadlessConnection outgoing;
    EXPECT_FALSE (outgoing.connectToSocket ("127.0.0.1", server.getPort(), 1000));
    EXPECT_FALSE (outgoing.isConnected());

    server.threadsRunOut = false;
    auto served = TestPeer::connectTo (server.getPort());
    ASSERT_NE (server.waitForSocket(), nullptr);
    served.send ("QX Ping\0"s);
    EXPECT_EQ (served.receive (8), "QX Pong\0"s);
}

// While the program is too busy to take connections, those that arrive wait in the system's backlog with their
// handshake done: a newcomer during a flood is connected at once rather than dropped until it tries again seconds
// later. Here the message thread takes none, so the accepting thread fills its hand-over and its waiting list and
// then takes no more.
TEST (Ntwk_Socket_ServerTest, ConnectionsBeyondThoseTakenWaitConnectedInTheBacklog)
{
    TempHome home;
    RecordingServer server;
    ASSERT_TRUE (server.startOnFreePort());

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) server.getPort());
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    std::vector<int> clients;

    const auto connectMore = [&] (size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            clients.push_back (::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ASSERT_GE (clients.back(), 0);
            const int connected = ::connect (clients.back(), reinterpret_cast<sockaddr*> (&address), sizeof (address));
            ASSERT_TRUE (connected == 0 || errno == EINPROGRESS);
        }
    };

    // The listening socket's queue, as the system keeps it.
    int listening = -1;

    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
    {
        const int handle = std::stoi (entry.path().filename().string());
        sockaddr_in bound {};
        socklen_t length = sizeof (bound);
        int accepting = 0;
        socklen_t flagLength = sizeof (accepting);

        if (::getsockname (handle, reinterpret_cast<sockaddr*> (&bound), &length) == 0 && bound.sin_family == AF_INET
            && bound.sin_port == address.sin_port
            && ::getsockopt (handle, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &flagLength) == 0 && accepting != 0)
            listening = handle;
    }

    ASSERT_GE (listening, 0);
    const auto queued = [listening]
    {
        tcp_info info {};
        socklen_t length = sizeof (info);
        return ::getsockopt (listening, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 ? (int) info.tcpi_unacked : -1;
    };

    // Waited for without running the message loop, which would take connections.
    const auto waitFor = [] (const std::function<bool()>& condition)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;

        while (! condition() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (5);

        return condition();
    };

    connectMore (Ntwk_Socket_Server::maxAcceptsWaiting + Ntwk_Socket_Server::maxPending);
    ASSERT_TRUE (waitFor ([&] { return queued() == 0; })) << "the accepting thread took what it holds";

    connectMore (150);
    EXPECT_TRUE (waitFor (
        [&]
        {
            for (const int client : clients)
            {
                pollfd state { client, POLLOUT, 0 };

                if (::poll (&state, 1, 0) != 1 || state.revents != POLLOUT)
                    return false;
            }

            return true;
        }))
        << queued() << " connections in the backlog";
    EXPECT_EQ (queued(), 150);

    for (const int client : clients)
        ::close (client);
}
