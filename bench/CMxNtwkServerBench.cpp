#include "remote/servers/CMxNtwk_Server.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "tests/model/StandaloneEngineServices.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace juce
{
// The message loop's own wait for the next event (what the program's dispatch loop calls). The public loops
// poll with 1 ms sleeps, which would hide the server's own time behind the sleep.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** A mixer (type 3, so its path uses its position) holding inputs with a float gain. */
class BenchMixer : public CMxBase
{
public:
    BenchMixer()
        : CMxBase (kMixer, "mixer", 1)
    {
    }

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (propertyId == kPropMixerTypeId || propertyId == kPropMultiUnitOrder)
        {
            CMxValueBuffer::PutInt (value, propertyId == kPropMixerTypeId ? 3 : 0);
            return kMxSuccess;
        }

        return CMxBase::GetProperty (propertyId, value);
    }
};

class BenchInput : public CMxBase
{
public:
    BenchInput()
        : CMxBase (kInput, "input", 1)
    {
    }

    void GetExportedProperties (std::set<int>& ids) override
    {
        CMxBase::GetExportedProperties (ids);
        ids.insert (kPropGain);
    }

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (propertyId != kPropGain)
            return CMxBase::GetProperty (propertyId, value);

        CMxValueBuffer::PutFloat (value, gain);
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (propertyId != kPropGain)
            return CMxBase::SetProperty (propertyId, value, flags);

        gain = CMxValueBuffer::GetFloat (value);
        return kMxSuccess;
    }

private:
    float gain = 0.0f;
};

/** The message loop and a small mixer tree: / > /mixer_0 > /mixer_0/input_0 ... input_7. */
struct BenchModel
{
    BenchModel()
    {
        MixerServer::CreateRoot();
        auto* mixer = new BenchMixer();
        MixerServer::GetRoot()->AddChild (mixer);

        for (int i = 0; i < 8; ++i)
            mixer->AddChild (new BenchInput());
    }

    ~BenchModel() { MixerServer::DestroyRoot(); }

    static EngineServices withPlainRoot()
    {
        auto services = standaloneEngineServices();
        services.rootFactory = [] { return std::make_unique<CMxBase> (kRoot, "root", 1); };
        return services;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ScopedEngineServices services { withPlainRoot() };
};

/** A raw-text client on loopback whose replies are read by the message loop, so waiting for them runs the
    server's work on the same thread. */
class BenchClient
{
public:
    explicit BenchClient (int port)
    {
        handle = ::socket (AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt (handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        connected = ::connect (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        ::fcntl (handle, F_SETFL, ::fcntl (handle, F_GETFL, 0) | O_NONBLOCK);

        juce::LinuxEventLoop::registerFdCallback (handle, [this] (int) { readAvailable(); });
    }

    ~BenchClient()
    {
        juce::LinuxEventLoop::unregisterFdCallback (handle);
        ::close (handle);
    }

    void send (const std::string& command)
    {
        const std::string bytes = command + '\0';
        size_t sent = 0;

        while (sent < bytes.size())
        {
            const auto written = ::send (handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

            if (written > 0)
                sent += (size_t) written;
        }
    }

    bool connected = false;
    long messages = 0;                                 ///< complete messages received
    std::chrono::steady_clock::time_point lastArrival; ///< when the newest one completed

private:
    void readAvailable()
    {
        char chunk[4096];

        for (;;)
        {
            const auto received = ::recv (handle, chunk, sizeof (chunk), 0);

            if (received <= 0)
                return;

            for (ssize_t i = 0; i < received; ++i)
            {
                if (chunk[i] == 0)
                {
                    ++messages;
                    lastArrival = std::chrono::steady_clock::now();
                }
            }
        }
    }

    int handle = -1;
};

/** Runs the message loop until the condition holds; false after the time-out. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        juce::dispatchNextMessageOnSystemQueue (false);
    }

    return true;
}

std::unique_ptr<CMxNtwk_Server> startServer()
{
    auto server = std::make_unique<CMxNtwk_Server> (0);
    server->setListenAddress ("127.0.0.1");
    server->publish();
    return server;
}

/** Waits until the server has accepted the given number of connections. */
bool waitForConnections (CMxNtwk_Server& server, size_t count)
{
    return runUntil ([&] { return server.getSockets().size() >= count; });
}
} // namespace

// One client asks for a property value and waits for the answer: every step of a remote read, from the reading
// thread over the message thread and the model back to the socket.
static void getRoundTrip (benchmark::State& state)
{
    const BenchModel model;
    auto server = startServer();
    BenchClient client (server->getPort());

    if (! client.connected || ! waitForConnections (*server, 1))
    {
        state.SkipWithError ("no connection");
        return;
    }

    for (auto _ : state)
    {
        const auto expected = client.messages + 1;
        client.send ("get /mixer_0/input_3/Gain/value");

        if (! runUntil ([&] { return client.messages >= expected; }))
        {
            state.SkipWithError ("no answer");
            break;
        }
    }

    state.counters["round_trips_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK (getRoundTrip)->UseRealTime()->Unit (benchmark::kMicrosecond);

// One client sets a value while 32 clients follow it: each iteration waits until every follower has the update,
// which the 66 ms flush sends. "fan_out_us" is the time from the first follower's arrival to the last one's:
// the cost of sending one coalesced update to all subscribers.
static void updateToSubscribers (benchmark::State& state)
{
    constexpr int numFollowers = 32;
    const BenchModel model;
    auto server = startServer();
    BenchClient setter (server->getPort());
    std::vector<std::unique_ptr<BenchClient>> followers;

    for (int i = 0; i < numFollowers; ++i)
        followers.push_back (std::make_unique<BenchClient> (server->getPort()));

    if (! waitForConnections (*server, numFollowers + 1))
    {
        state.SkipWithError ("no connection");
        return;
    }

    for (auto& follower : followers)
        follower->send ("subscribe /mixer_0/input_0/Gain");

    const auto allHave = [&] (long count)
    {
        for (auto& follower : followers)
            if (follower->messages < count)
                return false;

        return true;
    };

    if (! runUntil ([&] { return allHave (1); }))
    {
        state.SkipWithError ("no subscription");
        return;
    }

    long round = 1;
    double fanOutMicroseconds = 0.0;

    for (auto _ : state)
    {
        ++round;
        setter.send ("set /mixer_0/input_0/Gain/value " + std::to_string (round % 60));

        if (! runUntil ([&] { return allHave (round); }))
        {
            state.SkipWithError ("no update");
            break;
        }

        auto first = followers.front()->lastArrival, last = first;

        for (auto& follower : followers)
        {
            first = std::min (first, follower->lastArrival);
            last = std::max (last, follower->lastArrival);
        }

        fanOutMicroseconds += (double) std::chrono::duration_cast<std::chrono::microseconds> (last - first).count();
    }

    state.counters["fan_out_us"] = state.iterations() > 0 ? fanOutMicroseconds / (double) state.iterations() : 0.0;
    state.counters["updates_per_s"] =
        benchmark::Counter ((double) (state.iterations() * numFollowers), benchmark::Counter::kIsRate);
}

BENCHMARK (updateToSubscribers)->UseRealTime()->Unit (benchmark::kMillisecond);
