#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The letters that open a menu bar's menus with Alt: each menu's first letter that no menu before it took, so
    "Misc" after "Metering" opens with Alt+I. The menu bar draws them underlined. */
class MenuBarMnemonics
{
public:
    /** The position of each name's letter in the name; -1 for a name with none left. */
    static std::vector<int> positions (const juce::StringArray& names);

    /** The index of the menu whose letter is the character (case ignored); -1 for none. */
    static int menuFor (const juce::StringArray& names, juce::juce_wchar character);
};
