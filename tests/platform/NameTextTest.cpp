#include "platform/text/NameText.h"

#include "TestPrinters.h"

#include <gtest/gtest.h>

TEST (NameTextTest, AbbreviatesInPasses)
{
    struct Case
    {
        const char* text;
        int maximum;
        const char* expected;
    };

    const Case cases[] = {
        { "Input Gain", 6, "InptGn" },  // white space, then vowels from the end, then lower case
        { "Bus 12", 5, "Bus12" },       // one space is enough
        { "ABCDEFGH", 4, "ABCD" },      // nothing removable: cut at the end
        { "Aux-1 Send", 7, "Aux1Snd" }, // space, then the hyphen, then a vowel
        { "a b c", 4, "a bc" },         // the pass stops as soon as the text fits, walking from the end
        { "AEIOU", 3, "AEI" },          // upper-case vowels are not removed
        { "Short", 5, "Short" },        // at the limit: unchanged
        { "Anything", 0, "Anything" },  // no limit
        { "Anything", -3, "Anything" }, { "", 4, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NameText::abbreviateName (c.text, c.maximum), juce::String (c.expected))
            << c.text << " to " << c.maximum;
}

TEST (NameTextTest, RemovesOneCharacter)
{
    EXPECT_EQ (NameText::removeCharacterAt ("Fader", 0), "ader");
    EXPECT_EQ (NameText::removeCharacterAt ("Fader", 4), "Fade");
    EXPECT_EQ (NameText::removeCharacterAt (juce::String::fromUTF8 ("K\xc3\xa4nal"), 1), "Knal");
    EXPECT_EQ (NameText::removeCharacterAt ("Fader", 5), "Fader");
    EXPECT_EQ (NameText::removeCharacterAt ("Fader", -1), "Fader");
}

TEST (NameTextTest, StripsPlugInPrefixes)
{
    EXPECT_EQ (NameText::stripPlugInNamePrefixes ("Vexa Debug Reverb"), "Reverb");
    EXPECT_EQ (NameText::stripPlugInNamePrefixes ("Debug Vexa Reverb"), "Reverb");
    EXPECT_EQ (NameText::stripPlugInNamePrefixes ("Vexa Vexa Delay"), "Delay");
    EXPECT_EQ (NameText::stripPlugInNamePrefixes ("vexa Reverb"), "vexa Reverb");
    EXPECT_EQ (NameText::stripPlugInNamePrefixes ("VexaReverb"), "VexaReverb");
}
