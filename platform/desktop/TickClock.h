#pragma once

#include <cstdint>

/** A coarse clock: the monotonic time counted in sixtieths of a second, times 16, so one unit is roughly a
    millisecond. The count wraps around as a 32-bit integer. */
class TickClock
{
public:
    /** The current tick count times 16. */
    static int32_t getTickMilliseconds();

    /** The value the clock shows when the monotonic clock reads the given milliseconds. */
    static int32_t fromMonotonicMilliseconds (uint64_t milliseconds);
};
