#include "Ntwk_UpdateReader.h"

#include "platform/text/NumberText.h"

#include <algorithm>
#include <cstring>

namespace
{
// A text between double quotes that reads as itself: no escapes, no bytes beyond ASCII, and no brackets, which
// the nesting check before a full parse would look at. Answers the closing quote, or null.
const char* endOfPlainText (const char* p, const char* end) noexcept
{
    for (; p < end; ++p)
    {
        const auto c = (unsigned char) *p;

        if (c == '"')
            return p;

        if (c < 32 || c >= 127 || c == '\\' || c == '[' || c == '{' || c == ']' || c == '}')
            return nullptr;
    }

    return nullptr;
}

bool startsWith (const char*& p, const char* end, const char* literal) noexcept
{
    const auto size = std::strlen (literal);

    if ((size_t) (end - p) < size || std::memcmp (p, literal, size) != 0)
        return false;

    p += size;
    return true;
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// A number as the JSON parser reads it: digits alone make an int (an int64 from 2^31 on), digits followed by
// "." a double read by the framework's own reader. Longer runs of digits than an int64 holds, numbers with an
// exponent, and text that is no whole JSON number (which the parser refuses) are left to the parser.
bool readNumber (const char*& p, const char* end, juce::var& result)
{
    const auto* token = p;

    while (token < end && (isDigit (*token) || (*token != 0 && std::strchr (".eE+-", *token) != nullptr)))
        ++token;

    if (! NumberText::isNumber (std::string_view (p, (size_t) (token - p))))
        return false;

    const bool negative = *p == '-';

    if (negative)
        ++p;

    const auto* start = p;
    juce::int64 magnitude = 0;

    while (p < end && isDigit (*p))
    {
        if (p - start >= 18)
            return false;

        magnitude = magnitude * 10 + (*p++ - '0');
    }

    if (p == start || p == end)
        return false;

    if (*p == '.' || *p == 'e' || *p == 'E')
    {
        // The framework's reader stops at the first character that can be no part of a number, which must lie
        // inside the message: its text need not end in a NUL.
        const auto* stop = p;

        while (stop < end && (isDigit (*stop) || (*stop != 0 && std::strchr (".eE+-", *stop) != nullptr)))
            ++stop;

        // A number with an exponent is left to the parser: at the far ends of the range the two readers need not
        // agree, and the server writes one only for values too small or too large for a meter or a fader.
        // The framework's reader decodes the character after the number as UTF-8, so that one must be plain ASCII
        // for the decoding to stay inside the message.
        if (stop == end || (unsigned char) *stop >= 0x80
            || std::find_if (p, stop, [] (char c) { return c == 'e' || c == 'E'; }) != stop)
            return false;

        auto number = juce::CharPointer_UTF8 (start);
        const auto value = juce::CharacterFunctions::readDoubleValue (number);
        p = number.getAddress();
        result = negative ? -value : value;
        return true;
    }

    const auto corrected = negative ? -magnitude : magnitude;
    result = (magnitude >> 31) != 0 ? juce::var (corrected) : juce::var ((int) corrected);
    return true;
}

bool readValue (const char*& p, const char* end, juce::var& result)
{
    if (p == end)
        return false;

    if (*p == '"')
    {
        const auto* close = endOfPlainText (++p, end);

        if (close == nullptr)
            return false;

        result = juce::String (p, (size_t) (close - p));
        p = close + 1;
        return true;
    }

    if (*p == '-' || isDigit (*p))
        return readNumber (p, end, result);

    if (startsWith (p, end, "true"))
        result = true;
    else if (startsWith (p, end, "false"))
        result = false;
    else if (startsWith (p, end, "null"))
        result = juce::var();
    else
        return false;

    return true;
}
} // namespace

bool Ntwk_UpdateReader::read (const char* text, size_t size, juce::String& path, juce::var& data)
{
    std::string_view pathText;

    if (! read (text, size, pathText, data))
        return false;

    path = juce::String (pathText.data(), pathText.size());
    return true;
}

bool Ntwk_UpdateReader::read (const char* text, size_t size, std::string_view& path, juce::var& data)
{
    const auto* p = text;
    const auto* end = text + size;

    if (! startsWith (p, end, "{\"path\": \""))
        return false;

    const auto* pathEnd = endOfPlainText (p, end);

    if (pathEnd == nullptr)
        return false;

    const auto* pathStart = p;
    p = pathEnd + 1;
    juce::var value;

    if (! startsWith (p, end, ", \"data\": ") || ! readValue (p, end, value) || p + 1 != end || *p != '}')
        return false;

    path = std::string_view (pathStart, (size_t) (pathEnd - pathStart));
    data = std::move (value);
    return true;
}
