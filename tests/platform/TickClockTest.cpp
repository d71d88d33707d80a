#include "platform/desktop/TickClock.h"

#include <gtest/gtest.h>

TEST (TickClockTest, CountsSixtiethsTimesSixteen)
{
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (0), 0);
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (16), 0);     // less than one tick
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (17), 16);    // one tick
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (1000), 960); // 60 ticks a second
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (60000), 57600);

    // 2^28 ticks times 16 is 2^32: the count wraps to zero as a 32-bit value; one tick before, it reads -16.
    const uint64_t wrapTicks = uint64_t { 1 } << 28;
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds (wrapTicks * 1000 / 60 + 1), 0);
    EXPECT_EQ (TickClock::fromMonotonicMilliseconds ((wrapTicks - 1) * 1000 / 60 + 1), -16);
}

TEST (TickClockTest, RunsForwardWithTheMonotonicClock)
{
    const auto first = TickClock::getTickMilliseconds();
    const auto second = TickClock::getTickMilliseconds();
    EXPECT_GE ((int32_t) ((uint32_t) second - (uint32_t) first), 0);
    EXPECT_EQ (first % 16, 0);
}
