/*
 * Scales the monotonic clock's milliseconds to whole ticks.
 */
#include "TickClock.h"

#include <ctime>

int32_t TickClock::getTickMilliseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return fromMonotonicMilliseconds ((uint64_t) now.tv_sec * 1000u + (uint64_t) now.tv_nsec / 1000000u);
}

int32_t TickClock::fromMonotonicMilliseconds (uint64_t milliseconds)
{
    // Whole ticks only, so the result moves in steps of 16: 16 ms give 0, 17 ms give 16, 1000 ms
    // give 960.
    const auto ticks = milliseconds * 60u / 1000u;
    return (int32_t) (uint32_t) (ticks * 16u);
}
