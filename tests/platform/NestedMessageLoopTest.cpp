/*
 * Checks both ways out of NestedMessageLoop::runUntil: true once a message posted beforehand has
 * met the condition, false when the time runs out, and not sooner.
 */
#include "platform/events/NestedMessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

TEST (NestedMessageLoopTest, ServesPostedMessagesUntilTheConditionHoldsOrTheTimeHasPassed)
{
    bool arrived = false;
    juce::MessageManager::callAsync ([&] { arrived = true; });
    EXPECT_TRUE (NestedMessageLoop::runUntil ([&] { return arrived; }, 5000));

    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (NestedMessageLoop::runUntil ([] { return false; }, 30));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 30u);
}
