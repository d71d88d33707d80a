/*
 * Drives a Rack_CheckClock through JUCE's message loop and records which callbacks ran, and in
 * which order, in one vector. Each check is keyed by an owner's address and has a due time on the
 * high-resolution millisecond counter. The first half covers replacing, cancelling and batching,
 * the second a callback that cancels its neighbour.
 */
#include "MessagePump.h"

#include "rack/views/bridges/Rack_CheckClock.h"

#include <gtest/gtest.h>

#include <vector>

TEST (Rack_CheckClockTest, ChecksDueTogetherRunInOneRoundLaterOnesWaitAndACancelledOneNeverRuns)
{
    Rack_CheckClock clock;
    std::vector<int> ran;
    int owners[4] = {};
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // The ints are never read; their distinct addresses serve as the owner keys.
    clock.Schedule (&owners[0], now + 5.0, [&] { ran.push_back (0); });
    clock.Schedule (&owners[1], now + 6.0, [&] { ran.push_back (1); });
    clock.Schedule (&owners[2], now + 60000.0, [&] { ran.push_back (2); });
    // A second check of one owner replaces its first; a cancelled one is dropped.
    clock.Schedule (&owners[3], now + 5.0, [&] { ran.push_back (30); });
    clock.Schedule (&owners[3], now + 5.5, [&] { ran.push_back (3); });
    clock.Schedule (&owners[2], now + 5.0, [&] { ran.push_back (20); });
    clock.Cancel (&owners[2]);
    EXPECT_FALSE (clock.IsPending (&owners[2]));
    EXPECT_TRUE (clock.IsPending (&owners[1]));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! ran.empty(); }));
    // The order is not by due time: 3 was due at 5.5 and still runs after 1, due at 6.
    EXPECT_EQ (ran, (std::vector<int> { 0, 1, 3 })) << "one timer ran all that were due within two milliseconds";
    EXPECT_FALSE (clock.IsPending (&owners[1]));

    // A check that cancels another due in the same round keeps it from running.
    ran.clear();
    const auto later = juce::Time::getMillisecondCounterHiRes();
    clock.Schedule (&owners[0], later + 3.0, [&] { ran.push_back (0), clock.Cancel (&owners[1]); });
    clock.Schedule (&owners[1], later + 3.0, [&] { ran.push_back (1); });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! ran.empty(); }));
    // Waits well past the due time, so a check that survived its cancelling would show up in the
    // vector.
    pumpMessagesToSeeNothingHappens (20);
    EXPECT_EQ (ran, std::vector<int> { 0 });
}
