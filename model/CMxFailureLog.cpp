/*
 * Logs each failure reason, counts it and queues it until Take empties the queue.
 */
#include "model/CMxFailureLog.h"

#include "platform/log/ProgramLog.h"

#include <juce_events/juce_events.h>

namespace
{
juce::StringArray& waiting()
{
    static juce::StringArray reasons;
    return reasons;
}

uint64_t reported = 0;
} // namespace

void CMxFailureLog::Report (const juce::String& reason)
{
    ProgramLog::error ("ERROR: " + reason);
    ++reported;

    auto& reasons = waiting();
    reasons.add (reason);

    // The oldest go first: a 17th waiting reason pushes out one, which reported still counts.
    if (reasons.size() > kMostKept)
        reasons.removeRange (0, reasons.size() - kMostKept);
}

juce::StringArray CMxFailureLog::Take()
{
    juce::StringArray taken;
    taken.swapWith (waiting());
    return taken;
}

uint64_t CMxFailureLog::CountReported()
{
    return reported;
}
