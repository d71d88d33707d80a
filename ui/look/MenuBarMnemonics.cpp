/*
 * Hands out menu letters greedily, in menu order; the lookup for a typed character recomputes them
 * from the same names, so reordering the menus can change both.
 */
#include "MenuBarMnemonics.h"

std::vector<int> MenuBarMnemonics::positions (const juce::StringArray& names)
{
    std::vector<int> found;
    juce::String taken;

    for (const auto& name : names)
    {
        auto position = -1;

        for (int i = 0; i < name.length() && position < 0; ++i)
        {
            const auto letter = juce::CharacterFunctions::toLowerCase (name[i]);

            if (juce::CharacterFunctions::isLetter (letter) && ! taken.containsChar (letter))
            {
                position = i;
                taken += juce::String::charToString (letter);
            }
        }

        // A name with no letter left still pushes its -1, which keeps the result index for index
        // with the names; menuFor depends on that.
        found.push_back (position);
    }

    return found;
}

int MenuBarMnemonics::menuFor (const juce::StringArray& names, juce::juce_wchar character)
{
    const auto wanted = juce::CharacterFunctions::toLowerCase (character);
    const auto letters = positions (names);

    for (int i = 0; i < names.size(); ++i)
        if (letters[(size_t) i] >= 0 && juce::CharacterFunctions::toLowerCase (names[i][letters[(size_t) i]]) == wanted)
            return i;

    return -1;
}
