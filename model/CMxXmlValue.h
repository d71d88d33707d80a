#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

/** The text form of property values in session files, and its reading back.

    Booleans are "0" or "1", integers decimal, floats the C-locale "%.9g" text (NumberText), 64-bit values
    decimal without loss (written unsigned, so hardware ids read the same in every file the program writes),
    strings as they are. Reading never fails: text that is not a number reads as 0, as atoi would.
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

    /** Reads a 64-bit value: an optional sign and decimal digits, after any leading white space. Unsigned
        values up to 2^64 - 1 keep their bits; a leading '-' reads the signed form. Anything else, or a value
        outside both ranges, reads as 0. */
    static int64_t ParseInt64 (const juce::String& text);

    /** Reads a 32-bit integer as the session reader does (leading digits; 0 for no number). */
    static int32_t ParseInt (const juce::String& text) { return text.getIntValue(); }

    /** Reads a float as the session reader does (independent of the process locale; 0 for no number). */
    static float ParseFloat (const juce::String& text) { return text.getFloatValue(); }

    /** Reads a boolean as the session reader does: the integer value of the text, nonzero meaning true, so
        "1" is true and "true" is false. */
    static bool ParseBool (const juce::String& text) { return text.getIntValue() != 0; }
};
