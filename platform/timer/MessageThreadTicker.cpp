#include "MessageThreadTicker.h"

#include <juce_events/juce_events.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

/** What the loop's callback reaches: the callback holds its own reference, so a pass that calls it late finds it
    alive. */
struct MessageThreadTicker::State
{
    std::function<void()> tick;
    int fd = -1;
    bool armed = false;

    void onReadable()
    {
        uint64_t expirations = 0;

        if (fd < 0 || ::read (fd, &expirations, sizeof (expirations)) != (ssize_t) sizeof (expirations))
            return;

        if (armed && tick)
            tick();
    }
};

namespace
{
/** States of destroyed tickers whose descriptors are still registered: the pass that destroyed a ticker may call
    its callback later, so a descriptor is released only when a later ticker starts. */
std::vector<std::shared_ptr<MessageThreadTicker::State>>& retiredStates()
{
    static std::vector<std::shared_ptr<MessageThreadTicker::State>> states;
    return states;
}

void releaseRetiredStates()
{
    for (auto& retired : retiredStates())
    {
        juce::LinuxEventLoop::unregisterFdCallback (retired->fd);
        ::close (retired->fd);
        retired->fd = -1;
    }

    retiredStates().clear();
}
} // namespace

MessageThreadTicker::MessageThreadTicker (std::function<void()> function)
    : state (std::make_shared<State>())
{
    JUCE_ASSERT_MESSAGE_THREAD
    state->tick = std::move (function);
}

MessageThreadTicker::~MessageThreadTicker()
{
    stop();
    state->tick = nullptr;

    if (state->fd >= 0)
        retiredStates().push_back (state);
}

void MessageThreadTicker::start (int intervalMilliseconds, int firstDelayMilliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD
    releaseRetiredStates();

    if (state->fd < 0)
    {
        state->fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

        if (state->fd < 0)
            return;

        juce::LinuxEventLoop::registerFdCallback (state->fd, [target = state] (int) { target->onReadable(); });
    }

    const auto toTimespec = [] (int ms)
    {
        ms = juce::jmax (1, ms);
        return timespec { ms / 1000, (long) (ms % 1000) * 1000000L };
    };

    itimerspec spec {};
    spec.it_interval = toTimespec (intervalMilliseconds);
    spec.it_value = firstDelayMilliseconds > 0 ? toTimespec (firstDelayMilliseconds) : spec.it_interval;
    timerfd_settime (state->fd, 0, &spec, nullptr);

    state->armed = true;
    running = true;
}

void MessageThreadTicker::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! running)
        return;

    const itimerspec disarmed {};
    timerfd_settime (state->fd, 0, &disarmed, nullptr);
    state->armed = false;
    running = false;
}
