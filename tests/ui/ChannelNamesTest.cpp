/*
 * Checks the output names in one table: each row gives a mixer type, stereo or mono, a destination
 * code and the long or short form, with the exact text expected. An empty text means that the
 * mixer has no such output.
 */
#include "ui/names/ChannelNames.h"

#include <gtest/gtest.h>

TEST (ChannelNamesTest, NamesByMixerTypeStereoAndForm)
{
    struct Case
    {
        int type;
        bool stereo;
        int destination;
        bool shortForm;
        const char* expected;
    };
    const Case cases[] = {
        { 0, true, -1, false, "Monitor" },
        { 1, false, -1, true, "Mon" },
        { 0, true, 9, false, "Line 1-2" },
        { 0, false, 9, true, "L2" },
        { 0, true, 7, false, "S/PDIF" },
        { 0, false, 6, false, "S/PDIF L" },
        { 1, false, 7, true, "AES/EBU R" },
        { 1, true, 6, true, "AES/EBU" },
        { 0, true, 16, true, "A1-2" },
        { 0, false, 23, false, "ADAT 8" },
        { 1, true, 16, false, "Line 9-10" },
        { 1, true, 23, true, "L15-16" },
        { 1, false, 18, true, "L11" },
        { 3, false, 23, false, "Line 16" },
        { 3, false, 8, true, "L1" },
        { 0, true, 14, false, "Line 7-8" },
        // No such outputs: type 2, stereo on type 3, the monitor and digital outputs of type 3, codes 0 to 5 and
        // above 23, and a channel without a mixer.
        { 2, false, 8, false, "" },
        { 2, true, -1, true, "" },
        { 3, true, 8, false, "" },
        { 3, false, -1, false, "" },
        { 3, false, 6, false, "" },
        { 0, false, 5, false, "" },
        { 0, false, 24, false, "" },
        { -1, false, 8, false, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getOutputDestinationName (c.type, c.stereo, c.destination, c.shortForm), juce::String (c.expected))
            << c.type << (c.stereo ? " stereo " : " mono ") << c.destination << (c.shortForm ? " short" : " long");
}
