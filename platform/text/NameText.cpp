/*
 * Shortens names by deleting characters from copies, keeping no state between calls.
 */
#include "NameText.h"

#include <functional>

juce::String NameText::removeCharacterAt (const juce::String& text, int index)
{
    if (index < 0 || index >= text.length())
        return text;

    return text.substring (0, index) + text.substring (index + 1);
}

juce::String NameText::abbreviateName (const juce::String& text, int maximumLength)
{
    if (maximumLength <= 0 || text.length() <= maximumLength)
        return text;

    const std::function<bool (juce::juce_wchar)> passes[] = {
        [] (juce::juce_wchar c) { return juce::CharacterFunctions::isWhitespace (c); },
        [] (juce::juce_wchar c) { return ! juce::CharacterFunctions::isLetterOrDigit (c); },
        [] (juce::juce_wchar c) { return juce::String ("aeiouy").containsChar (c); },
        [] (juce::juce_wchar c) { return juce::CharacterFunctions::isLowerCase (c); },
    };

    auto result = text;

    // Walking backwards keeps i valid, since a removal shifts only characters already visited.
    // "Lead Vocal" cut to 6 loses its space, then the vowels a, o and a from the end, giving
    // "LedVcl".
    for (const auto& removable : passes)
        for (int i = result.length(); --i >= 0 && result.length() > maximumLength;)
            if (removable (result[i]))
                result = removeCharacterAt (result, i);

    // Capitals and digits survive all passes, so "ABCDEF12" cut to 4 becomes "ABCD" here.
    return result.substring (0, maximumLength);
}

juce::String NameText::stripPlugInNamePrefixes (const juce::String& name)
{
    // Matches count anywhere in the name, but need their trailing space: a final "Debug" stays.
    return name.replace ("Vexa ", "").replace ("Debug ", "");
}
