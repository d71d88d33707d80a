#include "MessageLoop.h"
#include "MessagePump.h"

#include "platform/timer/MessageThreadTicker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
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
                runMessageLoopFor (2);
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

// Frames reported by hand on a clock stepped by hand, with the message loop not running: every tick rides a frame,
// the first at or after its time, and a late frame does not push the later ticks back.
TEST (MessageThreadTickerTest, WhileFramesComeTheTicksRideThemAndTheDescriptorTakesOverWhenTheyStop)
{
    using Clock = MessageThreadTicker::Clock;
    using std::chrono::milliseconds;
    auto now = Clock::now();
    MessageThreadTicker::setClock ([&now] { return now; });

    struct RealClockAtTheEnd
    {
        ~RealClockAtTheEnd() { MessageThreadTicker::setClock (nullptr); }
    } realClockAtTheEnd;

    std::vector<int> tickTimes; // milliseconds after the start
    bool inFrame = false, allInFrames = true;
    Clock::time_point started;
    MessageThreadTicker ticker (
        [&]
        {
            tickTimes.push_back ((int) std::chrono::duration_cast<milliseconds> (now - started).count());
            allInFrames &= inFrame;
        });

    // Frames every 30 ms, a pace that does not divide the interval; some come before the ticker starts, so their
    // pace is known when it does.
    const auto frame = [&]
    {
        now += milliseconds (30);
        inFrame = true;
        MessageThreadTicker::onDisplayFrame();
        inFrame = false;
    };

    for (int i = 0; i < 5; ++i)
        frame();

    started = now;
    ticker.start (100);

    while (now - started < milliseconds (1050))
        frame();

    EXPECT_TRUE (allInFrames);
    EXPECT_EQ (tickTimes, (std::vector<int> { 120, 210, 300, 420, 510, 600, 720, 810, 900, 1020 }));

    // Without frames the descriptor brings the ticks again, on the real clock.
    MessageThreadTicker::setClock (nullptr);
    const auto ridden = tickTimes.size();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tickTimes.size() >= ridden + 2; }));
}
