#include "MessageThreadTicker.h"

#include "platform/events/MessageLoopDescriptors.h"

#include <juce_events/juce_events.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
using Clock = MessageThreadTicker::Clock;
using std::chrono::milliseconds;

std::function<Clock::time_point()> replacedClock;

Clock::time_point currentTime()
{
    return replacedClock != nullptr ? replacedClock() : Clock::now();
}

/** The display's frames as windows report them. */
struct DisplayFrames
{
    Clock::time_point last {};
    Clock::duration period {}; ///< a running mean of the time between frames; zero until two came

    /** The time between frames while they come, zero when none came for two frames' time. */
    Clock::duration current (Clock::time_point now) const
    {
        return period > Clock::duration::zero() && now - last < 2 * period ? period : Clock::duration::zero();
    }
};

DisplayFrames frames;

// How far past a tick's time its descriptor fires while frames come, beyond a frame: a frame a little late still
// takes the tick.
constexpr auto backstopMargin = milliseconds (3);
} // namespace

/** What the loop's callback reaches: the callback holds its own reference, so a tick that destroys the ticker
    finishes with it alive. */
struct MessageThreadTicker::State
{
    std::function<void()> tick;
    int fd = -1;
    bool armed = false;
    bool repeating = false; ///< the descriptor repeats at the interval by itself
    Clock::duration interval {};
    Clock::time_point due {};

    static timespec toTimespec (Clock::duration duration)
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds> (duration).count();
        return { (time_t) (ns / 1000000000), (long) (ns % 1000000000) };
    }

    /** The time between frames when they come fast enough to carry this ticker's ticks, else zero. */
    Clock::duration frameToRide (Clock::time_point now) const
    {
        const auto frame = frames.current (now);
        return frame < interval ? frame : Clock::duration::zero();
    }

    /** Sets the descriptor for the next tick. Without frames to ride it repeats by itself, so a steady tick costs
        no call to set it again. */
    void arm (Clock::time_point now)
    {
        const auto frame = frameToRide (now);
        const bool repeat = frame == Clock::duration::zero();

        if (repeat && repeating)
            return;

        const auto at = due + (repeat ? Clock::duration::zero() : frame + backstopMargin);
        itimerspec spec {};
        spec.it_value = toTimespec (at.time_since_epoch());

        if (repeat)
            spec.it_interval = toTimespec (interval);

        timerfd_settime (fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        repeating = repeat;
    }

    void fire (Clock::time_point now)
    {
        // A repeating descriptor skips the ticks a busy loop missed; the next time is the next one after now.
        due += interval;

        // In one step: after a long suspend a loop would count every missed tick.
        if (due <= now)
            due += ((now - due) / interval + 1) * interval;

        arm (now);

        if (tick)
            tick();
    }

    void onReadable()
    {
        uint64_t expirations = 0;

        if (fd < 0 || ::read (fd, &expirations, sizeof (expirations)) != (ssize_t) sizeof (expirations))
            return;

        if (armed)
            fire (currentTime());
    }
};

namespace
{
std::vector<std::shared_ptr<MessageThreadTicker::State>>& runningStates()
{
    static std::vector<std::shared_ptr<MessageThreadTicker::State>> states;
    return states;
}
} // namespace

MessageThreadTicker::MessageThreadTicker (std::function<void()> function)
    : state (std::make_shared<State>())
{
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

    const auto now = currentTime();
    state->interval = milliseconds (juce::jmax (1, intervalMilliseconds));
    state->due = now + (firstDelayMilliseconds > 0 ? milliseconds (firstDelayMilliseconds) : state->interval);
    state->repeating = false;
    state->arm (now);
    state->armed = true;

    if (! running)
        runningStates().push_back (state);

    running = true;
}

void MessageThreadTicker::stop()
{
    if (! running)
        return;

    const itimerspec disarmed {};
    timerfd_settime (state->fd, 0, &disarmed, nullptr);
    state->armed = false;
    state->repeating = false;
    running = false;

    auto& states = runningStates();
    states.erase (std::remove (states.begin(), states.end(), state), states.end());
}

void MessageThreadTicker::onDisplayFrame()
{
    const auto now = currentTime();
    const auto sinceLast = now - frames.last;

    // Two windows report one frame within a millisecond; a gap of more than a tenth of a second is a pause.
    if (sinceLast >= milliseconds (1))
    {
        if (sinceLast < milliseconds (100))
            frames.period = frames.period == Clock::duration::zero() ? sinceLast : (7 * frames.period + sinceLast) / 8;

        frames.last = now;
    }

    const auto isDue = [now] (const std::shared_ptr<State>& ticker)
    { return ticker->armed && ticker->frameToRide (now) > Clock::duration::zero() && now >= ticker->due; };

    // Most frames have no tick due; those that have walk a copy, since a tick may start or stop tickers, or open a
    // prompt whose loop reports frames of its own.
    if (std::none_of (runningStates().begin(), runningStates().end(), isDue))
        return;

    const auto states = runningStates();

    for (const auto& ticker : states)
        if (isDue (ticker))
            ticker->fire (now);
}

void MessageThreadTicker::setClock (std::function<Clock::time_point()> clock)
{
    replacedClock = std::move (clock);
}
