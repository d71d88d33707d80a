#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <limits>

namespace
{
bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The length of the JSON number at the start of the text, or 0 when none starts there; whether it is an integer.
size_t jsonNumberLength (std::string_view text, bool& integer) noexcept
{
    size_t i = 0;
    const auto size = text.size();
    integer = true;

    if (i < size && text[i] == '-')
        ++i;

    if (i >= size || ! isDigit (text[i]))
        return 0;

    if (text[i++] != '0')
        while (i < size && isDigit (text[i]))
            ++i;

    if (i < size && text[i] == '.')
    {
        if (++i >= size || ! isDigit (text[i]))
            return 0;

        while (i < size && isDigit (text[i]))
            ++i;

        integer = false;
    }

    if (i < size && (text[i] == 'e' || text[i] == 'E'))
    {
        if (++i < size && (text[i] == '+' || text[i] == '-'))
            ++i;

        if (i >= size || ! isDigit (text[i]))
            return 0;

        while (i < size && isDigit (text[i]))
            ++i;

        integer = false;
    }

    return i;
}

// Whether a JSON number beyond the range of double lies below its smallest magnitude rather than above its
// largest: whether its first significant digit stands after the decimal point once the exponent is applied.
bool isTiny (std::string_view text) noexcept
{
    const auto exponentAt = std::min (text.find_first_of ("eE"), text.size());
    const auto mantissa = text.substr (0, exponentAt);
    const auto point = std::min (mantissa.find ('.'), mantissa.size());
    const auto first = mantissa.find_first_of ("123456789");

    if (first == std::string_view::npos)
        return true;

    // The power of ten of the first significant digit; the exponent counts up to far beyond any text's length.
    long long power = first < point ? (long long) (point - first) - 1 : -(long long) (first - point);
    long long exponent = 0;
    const bool negative = exponentAt + 1 < text.size() && text[exponentAt + 1] == '-';

    for (auto i = exponentAt + 1; i < text.size(); ++i)
        if (isDigit (text[i]))
            exponent = std::min (exponent * 10 + (text[i] - '0'), 1LL << 40);

    power += negative ? -exponent : exponent;
    return power < 0;
}

std::string_view viewOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

juce::String NumberText::format (double value)
{
    // std::to_chars ignores the locale, unlike snprintf, whose decimal point follows LC_NUMERIC.
    char text[40];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, (size_t) (result.ptr - text));
}

bool NumberText::isNumber (std::string_view text) noexcept
{
    bool integer = false;
    return ! text.empty() && jsonNumberLength (text, integer) == text.size();
}

bool NumberText::isInteger (std::string_view text) noexcept
{
    bool integer = false;
    return ! text.empty() && jsonNumberLength (text, integer) == text.size() && integer;
}

std::optional<double> NumberText::parse (std::string_view text) noexcept
{
    if (! isNumber (text))
        return std::nullopt;

    // from_chars reads the C locale's form whatever the process locale; it refuses results beyond double.
    double value = 0.0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), value);

    // A number too small for double reads as zero, as every JSON reader has it; one too large is refused.
    if (result.ec == std::errc::result_out_of_range && isTiny (text))
        return text[0] == '-' ? -0.0 : 0.0;

    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<double> NumberText::parse (const juce::String& text)
{
    return parse (viewOf (text));
}

std::optional<juce::int64> NumberText::parseInteger (std::string_view text) noexcept
{
    if (! isInteger (text))
        return std::nullopt;

    juce::int64 value = 0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), value);

    if (result.ec == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<juce::int64>::min() : std::numeric_limits<juce::int64>::max();

    return value;
}

std::optional<juce::int64> NumberText::parseInteger (const juce::String& text)
{
    return parseInteger (viewOf (text));
}

std::optional<juce::int64> NumberText::parseIntegerWithin (std::string_view text, juce::int64 lowest,
                                                           juce::int64 highest) noexcept
{
    if (! isInteger (text))
        return std::nullopt;

    juce::int64 value = 0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), value);

    if (result.ec != std::errc() || value < lowest || value > highest)
        return std::nullopt;

    return value;
}

std::optional<juce::int64> NumberText::parseIntegerWithin (const juce::String& text, juce::int64 lowest,
                                                           juce::int64 highest)
{
    return parseIntegerWithin (viewOf (text), lowest, highest);
}

juce::String NumberText::refusal (const juce::String& text)
{
    return "\"" + text + "\" is not a number";
}
