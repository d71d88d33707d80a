#include "MessageThreadTicker.h"

#include "platform/events/MessageLoopDescriptors.h"

#include <juce_events/juce_events.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

/** What the loop's callback reaches: the callback holds its own reference, so a tick that destroys the ticker
    finishes with it alive. */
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
    {
        MessageLoopDescriptors::remove (state->fd);
        ::close (state->fd);
        state->fd = -1;
    }
}

void MessageThreadTicker::start (int intervalMilliseconds, int firstDelayMilliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (state->fd < 0)
    {
        state->fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

        if (state->fd < 0)
            return;

        if (! MessageLoopDescriptors::add (state->fd, [target = state] (int) { target->onReadable(); }))
        {
            ::close (state->fd);
            state->fd = -1;
            return;
        }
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
