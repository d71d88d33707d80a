#pragma once

#include <cstdint>
#include <functional>

/** The two clocks the mixer engine times against, each replaceable so tests step time by hand.

    The tick clock counts 1/60 s ticks times 16 (a coarse millisecond clock that wraps at 32 bits); the meter
    ballistics measure hold and decay with it. The millisecond counter is the framework's 32-bit millisecond
    counter; the identify-LED sequence times its steps with it.
*/
class MixerClock
{
public:
    /** A replacement clock. */
    using Source = std::function<uint32_t()>;

    /** The tick clock in milliseconds (ticks of 1/60 s times 16). */
    static uint32_t GetTickMilliseconds();

    /** The framework's millisecond counter. */
    static uint32_t GetMillisecondCounter();

    /** Replaces the tick clock; null restores the real one. */
    static void SetTickSource (Source source);

    /** Replaces the millisecond counter; null restores the real one. */
    static void SetMillisecondSource (Source source);
};
