#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The text form of property values in session files, and its reading back.

    Booleans are "0" or "1", integers decimal, floats the C-locale "%.9g" text (NumberText), 64-bit values
    decimal without loss (written unsigned, so hardware ids read the same in every file the program writes),
    strings as they are. A number is read back only from a whole JSON number (white space around it allowed, as
    XML text may carry it); any other text reads as nothing, never as a prefix of it or 0.
*/
class CMxXmlValue
{
public:
    /** The text of the value in a value buffer, for a value type kPTBoolean, kPTInt, kPTInt64, kPTFloat or
        kPTString; the empty text for other types. */
    static juce::String Format (int valueType, const void* value);

    /** The text of a float value. */
    static juce::String FormatFloat (float value);

    /** The text of a 64-bit value, as the unsigned decimal of its bits. */
    static juce::String FormatInt64 (int64_t value);

    /** Reads a 64-bit value, an integer: unsigned values up to 2^64 - 1 keep their bits, negative ones read the
        signed form; nothing for other text or a value outside both ranges. */
    static std::optional<int64_t> ParseInt64 (const juce::String& text);

    /** Reads a 32-bit integer; beyond 32 bits it gives the nearest end. */
    static std::optional<int32_t> ParseInt (const juce::String& text);

    /** Reads a float (any JSON number; independent of the process locale). */
    static std::optional<float> ParseFloat (const juce::String& text);

    /** Reads a boolean: an integer, nonzero meaning true. */
    static std::optional<bool> ParseBool (const juce::String& text);

    /** The whole integer within 32 bits that an attribute ("version", "index", "relative_index") holds, white space
        around it allowed; the fallback when the attribute is missing or holds any other text, never a prefix of
        it or a value wrapped round. */
    static int IntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback);

    /** Whether the text reads as a value of the type (kPTBoolean, kPTInt, kPTInt64, kPTFloat); every text for
        other types. */
    static bool Reads (int valueType, const juce::String& text);

    /** Empty when every number of a "mixer_tree" reads as one: the values of its number-typed properties (by
        their "type" attribute) and the "version", "relative_index" and "index" attributes of its objects and
        inserts, whole integers within 32 bits. Otherwise the reason the tree is refused, naming a number that does not read. */
    static juce::String FindMalformedNumber (const juce::XmlElement& tree);
};
