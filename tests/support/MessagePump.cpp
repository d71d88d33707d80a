#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace juce
{
// The step of JUCE's own message loop (juce_linux_Messaging.cpp): dispatches what is pending, false when nothing was.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void pumpPendingMessages()
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
        if (juce::Time::getMillisecondCounter() >= end)
        {
            ADD_FAILURE() << "the message loop did not become idle";
            return;
        }
    }
}

void pumpMessagesToSeeNothingHappens (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
