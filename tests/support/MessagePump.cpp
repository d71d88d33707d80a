#include "MessagePump.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        runMessageLoopFor (5);
    }

    return true;
}

void pumpPendingMessages()
{
    // The queue delivers in order: a marker posted now arrives after everything posted before it. Posted again
    // from there, a few times, it also lets the messages that those post in turn arrive; a source that keeps
    // posting (a running engine, live meters) cannot hold it up.
    struct Marker
    {
        int roundsLeft = 3;
        bool arrived = false;

        void post (std::shared_ptr<Marker> self)
        {
            juce::MessageManager::callAsync (
                [self]
                {
                    if (--self->roundsLeft > 0)
                        self->post (self);
                    else
                        self->arrived = true;
                });
        }
    };

    auto marker = std::make_shared<Marker>();
    marker->post (marker);

    if (! pumpMessagesUntil ([marker] { return marker->arrived; }))
        ADD_FAILURE() << "the messages posted so far were not delivered";
}

void pumpMessagesToSeeNothingHappens (int milliseconds)
{
    runMessageLoopFor (milliseconds);
}
