#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>

/** Calls a function on the message thread at a fixed interval, woken by the message loop itself (a timer file
    descriptor the loop polls) instead of the framework's timer thread, so a fast periodic tick costs one wake-up
    of the message thread and nothing else. Ticks missed while the message thread was busy are not caught up.
    Message thread only.

    While a window reports the display's frames (onDisplayFrame) and they come faster than a ticker's interval, the
    ticker's ticks ride them instead: each tick runs in the first frame at or after its time (never early, at most
    a frame late), and the message thread, which the framework wakes for every frame, is not woken again for it.
    The descriptor stays armed a little past that, so ticks go on when frames stop.

    The descriptor stays watched from the first start until the ticker is destroyed; a stop only disarms it, and
    a ticker stopped or destroyed by another callback of the same pass of the loop is not called again. */
class MessageThreadTicker
{
public:
    /** A stopped ticker that will call the function. */
    explicit MessageThreadTicker (std::function<void()> tick);

    /** Stops the ticker. */
    ~MessageThreadTicker();

    /** Starts (or restarts) ticking every interval (at least 1 ms); the first tick comes one interval from now,
        or after firstDelayMilliseconds when that is given (at least 1 ms). */
    void start (int intervalMilliseconds, int firstDelayMilliseconds = 0);

    /** Stops ticking. */
    void stop();

    /** True while ticking. */
    bool isRunning() const noexcept { return running; }

    /** A frame of the display: windows call it from their frame callback (several windows may each call it for one
        frame). Runs the ticks that have fallen due. */
    static void onDisplayFrame();

    /** The monotonic clock the ticks are timed on, and the one the descriptor counts in. */
    using Clock = std::chrono::steady_clock;

    /** Replaces the time the tickers and frames read, so a test steps it by hand; null restores the real clock.
        The descriptor still counts real time: a test that steps the clock reports the frames itself. */
    static void setClock (std::function<Clock::time_point()> now);

    /** What the loop's callback of a ticker reaches; it outlives the ticker. */
    struct State;

private:
    std::shared_ptr<State> state;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadTicker)
};
