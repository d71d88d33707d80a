#include "model/CMxFailureLog.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::StringArray& waiting()
{
    static juce::StringArray reasons;
    return reasons;
}
} // namespace

void CMxFailureLog::Report (const juce::String& reason)
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::cerr << "ERROR: " << reason << std::endl;

    auto& reasons = waiting();
    reasons.add (reason);

    if (reasons.size() > kMostKept)
        reasons.removeRange (0, reasons.size() - kMostKept);
}

juce::StringArray CMxFailureLog::Take()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::StringArray taken;
    taken.swapWith (waiting());
    return taken;
}
