#include "MessagePump.h"

#include "platform/timer/MessageThreadTicker.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ticks >= 3; }, 2000));
    EXPECT_TRUE (onMessageThread);

    ticker.stop();
    EXPECT_FALSE (ticker.isRunning());
    const auto stoppedAt = ticks;
    pumpMessagesFor (30);
    EXPECT_EQ (ticks, stoppedAt);
}
