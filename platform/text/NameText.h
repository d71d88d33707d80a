#pragma once

#include <juce_core/juce_core.h>

/** Small text operations on the names that strips and the plug-in code show. */
class NameText
{
public:
    /** The text without the character at the index; an index outside the text leaves it unchanged. */
    static juce::String removeCharacterAt (const juce::String& text, int index);

    /** Shortens a text to at most maximumLength characters. When the limit is positive and the text longer,
        characters go in four passes, each walking from the last character to the first and stopping as soon as
        the text is short enough: white space, then characters that are neither letters nor digits, then the
        lower-case vowels "aeiouy", then lower-case letters. What is still too long then loses its end. Other
        texts come back unchanged. */
    static juce::String abbreviateName (const juce::String& text, int maximumLength);

    /** The plug-in name with every "Vexa " and then every "Debug " removed (case-sensitive). */
    static juce::String stripPlugInNamePrefixes (const juce::String& name);
};
