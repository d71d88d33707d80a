#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Reads the form in which servers send values, {"path": "...", "data": <value>}, without building a JSON tree:
    it answers what the JSON parser reads from such a message, and leaves every other message to it.

    The path and a text value must be printable ASCII without escapes or brackets; the value may also be a number,
    true, false or null; the message must end at its closing brace. */
class Ntwk_UpdateReader
{
public:
    /** True, with the path and the value written, for a message of that form (its text without the NUL); false,
        with neither touched, for any other message. */
    static bool read (const char* text, size_t size, juce::String& path, juce::var& data);

    /** The same with the path left where it lies in the text. */
    static bool read (const char* text, size_t size, std::string_view& path, juce::var& data);
};
