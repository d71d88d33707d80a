/*
 * Turns loosely typed network values into C++ types, writing a caller's output only once the
 * checks have passed. Numeric texts are trimmed and parsed by NumberText; readNumber is the shared
 * path to a double, which the bool, int, int64 and float reads then hold against their own limits.
 * Values that already hold an integer skip the double in the int and int64 reads, so large ones
 * keep all their digits. ReadIntParameter is stricter than the int Read: it takes no doubles.
 */
#include "Rack_Values.h"

#include "platform/text/NumberText.h"
#include "remote/network/Ntwk_Command.h"

#include <cmath>
#include <limits>

namespace
{
bool isPlain (const juce::var& value)
{
    return ! (value.isObject() || value.isArray() || value.isBinaryData() || value.isMethod() || value.isVoid()
              || value.isUndefined());
}

// A whole JSON integer that fits 64 bits with room to spare (so it converts to double and back safely).
bool parseIntegerText (const juce::String& text, juce::int64& result)
{
    const auto trimmed = text.trim();
    const auto number = NumberText::parse (trimmed);
    const auto whole = NumberText::parseInteger (trimmed);

    // The bound lies just under 2^63 (about 9.223e18), so a double that passes it can be cast back
    // to 64 bits.
    if (! whole || ! number || std::abs (*number) >= 9.2e18)
        return false;

    result = *whole;
    return true;
}

bool readNumber (const juce::var& value, double& result)
{
    if (! isPlain (value))
        return false;

    if (value.isString())
    {
        const auto number = NumberText::parse (value.toString().trim());

        if (! number)
            return false;

        result = *number;
    }
    else
    {
        result = (double) value;
    }

    // The result may have been written even when this answers false, so callers pass a local and
    // copy it on success.
    return std::isfinite (result);
}
} // namespace

namespace Rack_Values
{
bool Read (const juce::var& value, bool& result)
{
    if (value.isString())
    {
        // Only these two lower-case words are special; other texts go on to the number parse,
        // where a non-zero number means true.
        const auto text = value.toString().trim();

        if (text == "true" || text == "false")
        {
            result = text == "true";
            return true;
        }
    }

    double number = 0.0;

    if (! readNumber (value, number))
        return false;

    result = number != 0.0;
    return true;
}

bool ReadFlag (const juce::var& value)
{
    bool flag = false;
    return Read (value, flag) && flag;
}

bool Read (const juce::var& value, int& result)
{
    if (value.isInt64() || value.isInt() || value.isBool())
    {
        const auto whole = (juce::int64) value;

        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return false;

        result = (int) whole;
        return true;
    }

    double number = 0.0;

    if (! readNumber (value, number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return false;

    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    result = (int) number;
    return true;
}

bool Read (const juce::var& value, juce::int64& result)
{
    if (value.isInt64() || value.isInt() || value.isBool())
    {
        result = (juce::int64) value;
        return true;
    }

    if (value.isString())
        return parseIntegerText (value.toString(), result);

    double number = 0.0;

    if (! readNumber (value, number) || std::abs (number) >= 9.2e18)
        return false;

    result = (juce::int64) number;
    return true;
}

bool Read (const juce::var& value, float& result)
{
    double number = 0.0;

    if (! readNumber (value, number) || std::abs (number) > (double) std::numeric_limits<float>::max())
        return false;

    result = (float) number;
    return true;
}

bool Read (const juce::var& value, juce::String& result)
{
    if (! isPlain (value))
        return false;

    result = CutText (value.toString());
    return true;
}

juce::String CutText (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    const auto bytes = std::strlen (utf8);

    if (bytes <= (size_t) maxTextBytes)
        return text;

    size_t end = (size_t) maxTextBytes;

    // The byte at end is the first one dropped. While it is a continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back to the lead byte: a three-byte character at 1022
    // to 1024 moves the cut from 1023 to 1022.
    while (end > 0 && (((unsigned char) utf8[end]) & 0xC0) == 0x80)
        --end;

    return juce::String::fromUTF8 (utf8, (int) end);
}

int ReadIntParameter (const Ntwk_Command& command, const juce::String& name)
{
    juce::var raw;

    // The JSON object wins when both places hold the name.
    if (auto* parameters = command.getParameters().getDynamicObject();
        parameters != nullptr && parameters->hasProperty (name))
        raw = parameters->getProperty (name);
    else if (command.getPath().getParameterNames().contains (name))
        raw = command.getParameter (name);
    else
        return 0;

    if (raw.isString())
    {
        juce::int64 whole = 0;

        if (! parseIntegerText (raw.toString(), whole) || whole < std::numeric_limits<int>::min()
            || whole > std::numeric_limits<int>::max())
            return 0;

        return (int) whole;
    }

    // Even a whole double such as 3.0 counts as no integer here, while the int Read would take it.
    if (raw.isDouble())
        return 0;

    int result = 0;
    return Read (raw, result) ? result : 0;
}
} // namespace Rack_Values
