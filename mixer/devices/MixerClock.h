#pragma once

#include <cstdint>

/** The two clocks the mixer engine times against, each replaceable through the engine services (tickSource,
    millisecondSource) so tests step time by hand.

    The tick clock counts 1/60 s ticks times 16 (a coarse millisecond clock that wraps at 32 bits); the meter
    ballistics measure hold and decay with it. The millisecond counter is the framework's 32-bit millisecond
    counter; the identify-LED sequence times its steps with it.
*/
class MixerClock
{
public:
    /** The tick clock in milliseconds (ticks of 1/60 s times 16): the engine services' source, else the real one. */
    static uint32_t GetTickMilliseconds();

    /** The millisecond counter: the engine services' source, else the framework's. */
    static uint32_t GetMillisecondCounter();

    /** The real tick clock. */
    static uint32_t GetRealTickMilliseconds();

    /** The framework's millisecond counter. */
    static uint32_t GetRealMillisecondCounter();
};
