/*
 * Checks which letter of each menu name becomes its mnemonic, and which menu a typed key then
 * finds.
 */
#include "ui/look/MenuBarMnemonics.h"

#include <gtest/gtest.h>

TEST (MenuBarMnemonicsTest, EachMenuTakesItsFirstLetterNoMenuBeforeItTook)
{
    const juce::StringArray names { "File", "Edit", "View", "Metering", "Window", "Misc" };
    EXPECT_EQ (MenuBarMnemonics::positions (names), (std::vector<int> { 0, 0, 0, 0, 0, 1 }));
    // Go takes the G, so Gig falls back to the i at 1; GG has no free letter and gets -1.
    EXPECT_EQ (MenuBarMnemonics::positions ({ "Go", "Gig", "GG" }), (std::vector<int> { 0, 1, -1 }));

    const std::pair<juce::juce_wchar, int> keys[] = { { 'f', 0 }, { 'F', 0 },  { 'm', 3 }, { 'i', 5 },
                                                      { 'w', 4 }, { 'x', -1 }, { 's', -1 } };

    for (const auto& [key, menu] : keys)
        EXPECT_EQ (MenuBarMnemonics::menuFor (names, key), menu) << (char) key;
}
