#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/** The one text form of numbers in session files and network commands: C-locale "%.9g", and the one reader of
    numbers from outside the process.

    0.1f gives "0.100000001", -144 gives "-144", 1.0 gives "1". The result does not depend on the process locale.

    A number read from outside is one whole JSON number and nothing else: an optional minus, digits without a
    leading zero, an optional fraction and an optional exponent ("-6.5", "12", "1e-05"). Text with anything before
    or after it, a prefix of a number ("12abc", "1.5.5", "1e"), a sign alone, hex, "nan" or "inf" is no number:
    the readers answer nothing, never a prefix or a default. Everything format writes for a finite value reads back.
*/
class NumberText
{
public:
    /** The "%.9g" text of a number; floats are widened to double first, as printf does. */
    static juce::String format (double value);

    /** Whether the text is one whole JSON number. */
    static bool isNumber (std::string_view text) noexcept;

    /** Whether the text is one whole JSON number without fraction and exponent. */
    static bool isInteger (std::string_view text) noexcept;

    /** The value of a whole JSON number; nothing for other text or a number beyond the range of double. */
    static std::optional<double> parse (std::string_view text) noexcept;
    static std::optional<double> parse (const juce::String& text);

    /** The value of a whole JSON number without fraction and exponent; one beyond the range of a 64-bit integer
        gives the nearest end; nothing for other text. */
    static std::optional<juce::int64> parseInteger (std::string_view text) noexcept;
    static std::optional<juce::int64> parseInteger (const juce::String& text);

    /** The value of a whole JSON number without fraction and exponent when it lies within lowest and highest;
        nothing for other text and for numbers outside, those beyond 64 bits included. */
    static std::optional<juce::int64> parseIntegerWithin (std::string_view text, juce::int64 lowest,
                                                          juce::int64 highest) noexcept;
    static std::optional<juce::int64> parseIntegerWithin (const juce::String& text, juce::int64 lowest,
                                                          juce::int64 highest);

    /** The words that refuse a text as a number: "\"12abc\" is not a number". */
    static juce::String refusal (const juce::String& text);
};
