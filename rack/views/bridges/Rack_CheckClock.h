#pragma once

#include "platform/timer/MessageThreadTicker.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

/** One timer for the checks of every bridge: the values of one update reach several bridges at once, and each
    asking a timer of its own would wake the message loop for each of them. The timer is the message loop's own
    (MessageThreadTicker), so a check costs one wake-up of the message thread and none of the framework's timer
    thread. A check is a function that runs once, at its due time or a little later; checks due within a couple of
    milliseconds of one another run together. Message thread only. */
class Rack_CheckClock
{
public:
    Rack_CheckClock() = default;
    ~Rack_CheckClock();

    /** Runs the check of an owner at the due time (juce::Time::getMillisecondCounterHiRes), in place of any check
        of that owner still pending. */
    void Schedule (const void* owner, double due, std::function<void()> check);

    /** Drops the pending check of an owner, if any. */
    void Cancel (const void* owner);

    /** Whether the owner has a check pending. */
    bool IsPending (const void* owner) const;

private:
    struct Check
    {
        const void* owner;
        double due;
        std::function<void()> run;
    };

    void RunDueChecks();
    void StartForEarliest();

    std::vector<Check> checks;
    double timerDue = 0.0;
    MessageThreadTicker timer { [this] { RunDueChecks(); } };

    JUCE_DECLARE_NON_COPYABLE (Rack_CheckClock)
};
