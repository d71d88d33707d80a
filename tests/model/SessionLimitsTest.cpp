/*
 * Pins the limit that FindExcessInText sets on session text: an empty answer up to
 * kMostObjectsInText object openings, a non-empty one from the next on.
 */
#include "model/SessionLimits.h"

#include <gtest/gtest.h>

TEST (SessionLimitsTest, ATextIsRefusedOnlyPastTheObjectBound)
{
    const auto most = SessionLimits::kMostObjectsInText;
    const juce::String object ("<mixer_object/>");
    // The last two refused cases hold one opening more than this, and a cut-off tag counts as soon
    // as its whole name stands there.
    const auto atBound = juce::String::repeatedString (object, most);

    const struct
    {
        const char* what;
        juce::String text;
        bool refused;
    } cases[] = {
        { "nothing", {}, false },
        { "at the bound, back to back", atBound, false },
        { "one past the bound", atBound + object, true },
        { "one past, cut short at the very end", atBound + "<mixer_object", true },
        { "names that only start alike", atBound + "<mixer_objec<mixer_obj<mixer", false },
        { "one past, after text of several bytes a character",
          juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac") + atBound + object, true },
    };

    // The trace names the failing case, since the texts are too long to tell apart in a report.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SessionLimits::FindExcessInText (c.text).isNotEmpty(), c.refused);
    }
}
