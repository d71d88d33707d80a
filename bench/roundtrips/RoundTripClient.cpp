// Measures the mixer's network server from outside, the way a remote client sees it. Used by bench/round-trips.
//
//   korvala_round_trips echo-server            runs a plain TCP echo server on 127.0.0.1 and a free port; prints
//                                              the port and serves until it is killed
//   korvala_round_trips get PORT PATH          sends one "get PATH" and prints the reply
//   korvala_round_trips gets PORT PATH SECONDS sends "get PATH" back to back on one connection (TCP_NODELAY),
//                                              each after the previous reply; prints the round trips per second
//   korvala_round_trips delivery PORT PATH N   subscribes one connection to PATH, sets PATH N times from a second
//                                              connection and prints the times from each set to the subscriber's
//                                              update, in ms: mean and the largest
//
// Messages are NUL-terminated texts, as the server's raw text mode has them; an echo server returns each request
// as it came, so the same client measures both.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

[[noreturn]] void fail (const std::string& what)
{
    std::fprintf (stderr, "korvala_round_trips: %s: %s\n", what.c_str(), std::strerror (errno));
    std::exit (1);
}

sockaddr_in loopback (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}

void setNoDelay (int handle)
{
    const int on = 1;
    ::setsockopt (handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
}

/** One blocking client connection that sends NUL-terminated texts and reads NUL-terminated replies. */
class Connection
{
public:
    explicit Connection (int port)
        : handle (::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const auto address = loopback (port);

        if (::connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
            fail ("cannot connect to port " + std::to_string (port));

        setNoDelay (handle);
    }

    ~Connection() { ::close (handle); }

    void send (const std::string& text)
    {
        const std::string bytes = text + '\0';

        for (size_t sent = 0; sent < bytes.size();)
        {
            const auto count = ::send (handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

            if (count <= 0)
                fail ("send");

            sent += (size_t) count;
        }
    }

    /** The next message without its NUL; empty when none arrives within the time. */
    std::string next (int timeoutMs = 5000)
    {
        for (;;)
        {
            if (const auto end = buffer.find ('\0'); end != std::string::npos)
            {
                auto message = buffer.substr (0, end);
                buffer.erase (0, end + 1);
                return message;
            }

            pollfd wait { handle, POLLIN, 0 };

            if (::poll (&wait, 1, timeoutMs) <= 0)
                return {};

            char chunk[65536];
            const auto count = ::recv (handle, chunk, sizeof (chunk), 0);

            if (count <= 0)
                fail ("the server closed the connection");

            buffer.append (chunk, (size_t) count);
        }
    }

    /** The next message whose text holds the fragment, skipping others; empty when none comes in time. */
    std::string nextHolding (const std::string& fragment, int timeoutMs = 5000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);

        while (Clock::now() < end)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now()).count();
            auto message = next ((int) std::max<long long> (left, 1));

            if (message.find (fragment) != std::string::npos)
                return message;
        }

        return {};
    }

    /** Takes whatever arrives until the connection stays quiet for the time. */
    void drain (int quietMs)
    {
        while (! next (quietMs).empty())
        {
        }
    }

private:
    int handle;
    std::string buffer;
};

int runEchoServer()
{
    const int listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback (0);
    socklen_t length = sizeof (address);

    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (listener, 16) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        fail ("cannot listen");

    std::printf ("%d\n", ntohs (address.sin_port));
    std::fflush (stdout);

    for (;;)
    {
        const int client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (client < 0)
            continue;

        setNoDelay (client);
        std::thread (
            [client]
            {
                char chunk[65536];

                for (ssize_t count; (count = ::recv (client, chunk, sizeof (chunk), 0)) > 0;)
                    for (ssize_t sent = 0; sent < count;)
                    {
                        const auto written = ::send (client, chunk + sent, (size_t) (count - sent), MSG_NOSIGNAL);

                        if (written <= 0)
                            break;

                        sent += written;
                    }

                ::close (client);
            })
            .detach();
    }
}

int runGet (int port, const std::string& path)
{
    Connection connection (port);
    connection.send ("get " + path);
    std::printf ("%s\n", connection.next().c_str());
    return 0;
}

int runGets (int port, const std::string& path, double seconds)
{
    Connection connection (port);
    const auto request = "get " + path;
    long long count = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double> (seconds);

    while (Clock::now() < end)
    {
        connection.send (request);

        if (connection.next().empty())
        {
            std::fprintf (stderr, "korvala_round_trips: no reply to \"%s\"\n", request.c_str());
            return 1;
        }

        ++count;
    }

    const std::chrono::duration<double> elapsed = Clock::now() - start;
    std::printf ("%.0f\n", (double) count / elapsed.count());
    return 0;
}

int runDelivery (int port, const std::string& path, int sets)
{
    Connection subscriber (port), setter (port);
    subscriber.send ("subscribe " + path);

    if (subscriber.nextHolding (path).empty())
    {
        std::fprintf (stderr, "korvala_round_trips: the subscription to %s was not answered\n", path.c_str());
        return 1;
    }

    std::vector<double> times;

    for (int i = 0; i < sets; ++i)
    {
        // Alternating values, so every set is a change; spaced so that sets fall at every phase of the flush.
        const auto value = std::to_string (-10 - (i % 2)) + ".5";
        const auto sent = Clock::now();
        setter.send ("set " + path + " " + value);

        if (subscriber.nextHolding (value).empty())
        {
            std::fprintf (stderr, "korvala_round_trips: the subscriber did not see the set to %s\n", value.c_str());
            return 1;
        }

        times.push_back (std::chrono::duration<double, std::milli> (Clock::now() - sent).count());
        setter.drain (5);
        std::this_thread::sleep_for (std::chrono::milliseconds (7 + (i * 13) % 61));
    }

    double sum = 0;

    for (const auto time : times)
        sum += time;

    std::printf ("%.1f %.1f\n", sum / (double) times.size(), *std::max_element (times.begin(), times.end()));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::vector<std::string> args (argv + 1, argv + argc);

    if (args.size() == 1 && args[0] == "echo-server")
        return runEchoServer();

    if (args.size() == 3 && args[0] == "get")
        return runGet (std::atoi (args[1].c_str()), args[2]);

    if (args.size() == 4 && args[0] == "gets")
        return runGets (std::atoi (args[1].c_str()), args[2], std::atof (args[3].c_str()));

    if (args.size() == 4 && args[0] == "delivery")
        return runDelivery (std::atoi (args[1].c_str()), args[2], std::atoi (args[3].c_str()));

    std::fprintf (
        stderr,
        "usage: korvala_round_trips echo-server | get PORT PATH | gets PORT PATH SECONDS | delivery PORT PATH N\n");
    return 2;
}
