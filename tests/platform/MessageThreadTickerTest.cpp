#include "MessagePump.h"

#include "platform/timer/MessageThreadTicker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

TEST (MessageThreadTickerTest, TicksOnTheMessageThreadUntilStopped)
{
    int ticks = 0;
    bool onMessageThread = true;
    MessageThreadTicker ticker (
        [&]
        {
            ++ticks;
            onMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
    EXPECT_FALSE (ticker.isRunning());

    ticker.start (5);
    EXPECT_TRUE (ticker.isRunning());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ticks >= 3; }));
    EXPECT_TRUE (onMessageThread);

    ticker.stop();
    EXPECT_FALSE (ticker.isRunning());
    const auto stoppedAt = ticks;
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_EQ (ticks, stoppedAt);
}

// A first delay shorter than the interval brings the first tick early; the interval holds after it.
TEST (MessageThreadTickerTest, TheFirstTickMayComeSoonerThanTheInterval)
{
    int ticks = 0;
    MessageThreadTicker ticker ([&] { ++ticks; });

    ticker.start (60000, 5);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ticks == 1; }));
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_EQ (ticks, 1);
}

TEST (MessageThreadTickerTest, StoppingOrDeletingInsideANestedLoopOfTheSamePassIsSafe)
{
    // A modal prompt runs a nested message loop inside a callback of the loop's pass, and the engine pauses its
    // ticks meanwhile, or stops for good. The pass that ran the callback may also hold the tickers' wake-ups,
    // which it still calls after the nested loop: their callbacks must outlive a stop and the ticker itself.
    int ticks = 0;
    MessageThreadTicker ticker ([&] { ++ticks; });

    for (int round = 0; round < 20; ++round)
    {
        auto doomed = std::make_unique<MessageThreadTicker> ([&] { ++ticks; });
        doomed->start (1);
        ticker.start (1);
        bool done = false;
        juce::MessageManager::callAsync (
            [&]
            {
                ticker.stop();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
                doomed.reset();

                // Memory freed by a stop is used again at once, as it would be in a busy program.
                std::vector<std::unique_ptr<char[]>> reused;

                for (int i = 0; i < 8; ++i)
                {
                    reused.emplace_back (new char[48]);
                    std::memset (reused.back().get(), 0xA5, 48);
                }

                done = true;
            });

        // Not a wait for a result: the tick falls due before the pass begins, so the pass holds both wake-ups.
        juce::Thread::sleep (2);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return done; }));
    }

    const auto stoppedAt = ticks;
    pumpMessagesToSeeNothingHappens (10);
    EXPECT_EQ (ticks, stoppedAt);
    ticker.start (1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ticks > stoppedAt; }));
}

// Frames reported by hand, with the message loop not running: every tick that comes must have ridden a frame.
TEST (MessageThreadTickerTest, WhileFramesComeTheTicksRideThemAndTheDescriptorTakesOverWhenTheyStop)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> tickTimes;
    bool inFrame = false, allInFrames = true;
    MessageThreadTicker ticker (
        [&]
        {
            tickTimes.push_back (Clock::now() - Clock::time_point {});
            allInFrames &= inFrame;
        });
    const auto frameEvery = std::chrono::milliseconds (10), interval = std::chrono::milliseconds (100);

    // Frames before the ticker starts, so their pace is known when it does.
    for (int i = 0; i < 5; ++i)
    {
        MessageThreadTicker::onDisplayFrame();
        std::this_thread::sleep_for (frameEvery);
    }

    const auto started = Clock::now();
    ticker.start ((int) interval.count());

    while (Clock::now() - started < 10 * interval + interval / 2)
    {
        std::this_thread::sleep_for (frameEvery);
        inFrame = true;
        MessageThreadTicker::onDisplayFrame();
        inFrame = false;
    }

    const auto elapsed = Clock::now() - started;
    EXPECT_TRUE (allInFrames);

    // One tick per interval that passed, none before its time; on a busy machine a frame late by more than an
    // interval loses that tick, as a busy loop does.
    const auto dueCount = (int) (elapsed / interval);
    EXPECT_GE ((int) tickTimes.size(), dueCount / 2);
    EXPECT_LE ((int) tickTimes.size(), dueCount);

    for (size_t i = 0; i < tickTimes.size(); ++i)
        EXPECT_GE (tickTimes[i], (started - Clock::time_point {}) + (int) (i + 1) * interval) << "tick " << i;

    // Without frames the descriptor brings the ticks again.
    const auto ridden = tickTimes.size();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tickTimes.size() >= ridden + 2; }));
}
