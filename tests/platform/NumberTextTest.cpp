/*
 * Checks the conversion of numbers to text and back: the exact spelling that format gives a
 * double, the texts that parse and parseInteger take or refuse, and the limits of
 * parseIntegerWithin. Tables of literals pin down each direction separately, and the last test
 * feeds format's output back into parse, so a change to the spelling has to stay within what the
 * reader takes. A refusal is an empty optional and not a zero, which is how "0" is told from a
 * text that is no number.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

// The spellings match printf with nine significant digits: 123456789 keeps its nine digits, while
// 1234567890 has ten and turns into 1.23456789e+09. 0.1f is widened to double first, so its
// rounding error shows as 0.100000001.
TEST (NumberText, FormatsLikeCLocalePrintf)
{
    const struct
    {
        double value;
        const char* expected;
    } cases[] = {
        { 0.1f, "0.100000001" },
        { -144.0, "-144" },
        { 1.0, "1" },
        { 0.0, "0" },
        { -0.5, "-0.5" },
        { 123456789.0, "123456789" },
        { 1234567890.0, "1.23456789e+09" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { 6.0f / 7.0f, "0.857142866" },
        { std::numeric_limits<double>::infinity(), "inf" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::format (c.value), juce::String (c.expected)) << c.value;
}

TEST (NumberText, ReadsOnlyWholeJsonNumbers)
{
    const struct
    {
        const char* text;
        std::optional<double> number;
        // Empty as well for a number written with a fraction or an exponent, even a whole one:
        // 1E+3 reads as 1000.0 but not as an integer. Digits beyond 64 bits give the nearest limit
        // here.
        std::optional<juce::int64> integer;
    } cases[] = {
        { "12", 12.0, 12 },
        { "-6", -6.0, -6 },
        { "0", 0.0, 0 },
        { "-0", -0.0, 0 },
        { "-6.5", -6.5, std::nullopt },
        { "0.100000001", 0.100000001, std::nullopt },
        { "1e-05", 1e-05, std::nullopt },
        { "1E+3", 1000.0, std::nullopt },
        { "1e-400", 0.0, std::nullopt },
        { "9223372036854775807", 9223372036854775807.0, std::numeric_limits<juce::int64>::max() },
        { "99999999999999999999", 1e20, std::numeric_limits<juce::int64>::max() },
        { "-99999999999999999999", -1e20, std::numeric_limits<juce::int64>::min() },
        // No prefix of a number, no sign alone, no other notation.
        { "12abc", {}, {} },
        { "-x", {}, {} },
        { "-", {}, {} },
        { "- 5", {}, {} },
        { "-.", {}, {} },
        { "-e5", {}, {} },
        { "0x10", {}, {} },
        { "--5", {}, {} },
        { "1.5.5", {}, {} },
        { "1e", {}, {} },
        { "1e+", {}, {} },
        { "1.", {}, {} },
        { ".5", {}, {} },
        { "+5", {}, {} },
        { "05", {}, {} },
        { " 5", {}, {} },
        { "5 ", {}, {} },
        { "", {}, {} },
        { "nan", {}, {} },
        { "inf", {}, {} },
        { "1e999", {}, {} },
        { "5\xc2\xa0", {}, {} },
    };

    for (const auto& c : cases)
    {
        // Optionals compare by value, so -0.0 and 0.0 count as equal.
        EXPECT_EQ (NumberText::parse (std::string_view (c.text)), c.number) << '"' << c.text << '"';
        EXPECT_EQ (NumberText::parseInteger (std::string_view (c.text)), c.integer) << '"' << c.text << '"';
        // Decoding as UTF-8 turns the bytes C2 A0 of the last row into a no-break space, which
        // must not be trimmed away as a blank.
        EXPECT_EQ (NumberText::parse (juce::String::fromUTF8 (c.text)), c.number) << '"' << c.text << '"';
    }

    // The length is given because a view made from the bare literal would end at the NUL and see
    // only "5".
    EXPECT_FALSE (NumberText::parse (std::string_view ("5\0", 2))) << "a NUL is part of the text";
}

TEST (NumberText, ReadsIntegersWithinARangeAndNoneBeyond)
{
    constexpr auto most = std::numeric_limits<juce::int64>::max(), least = std::numeric_limits<juce::int64>::min();

    EXPECT_EQ (NumberText::parseIntegerWithin (std::string_view ("16"), 1, 16), 16);
    EXPECT_EQ (NumberText::parseIntegerWithin (std::string_view ("1"), 1, 16), 1);
    EXPECT_EQ (NumberText::parseIntegerWithin (std::string_view ("-9223372036854775808"), least, most), least);
    EXPECT_EQ (NumberText::parseIntegerWithin (std::string_view ("9223372036854775807"), least, most), most);

    // 1.0 and 1e1 have values inside 1 to 16, but their notation is not that of an integer, so
    // they are refused too.
    for (const auto* text : { "17", "0", "-5", "1.0", "1e1", "12abc", "" })
        EXPECT_FALSE (NumberText::parseIntegerWithin (std::string_view (text), 1, 16)) << text;

    // The range spans the whole type, so a result clamped to a limit, as parseInteger gives, would
    // pass as within it. The overflow itself has to be noticed.
    for (const auto* text : { "9223372036854775808", "-9223372036854775809", "99999999999999999999999" })
        EXPECT_FALSE (NumberText::parseIntegerWithin (std::string_view (text), least, most)) << text;
}

TEST (NumberText, EveryFiniteNumberItWritesReadsBack)
{
    // Nine significant digits are enough to bring back any float exactly, so equality is asked
    // after the cast. The list reaches the largest finite float, the smallest normal one and a
    // denormal.
    for (const auto value : { 0.1f, -144.0f, 1.0e-5f, 3.40282347e38f, -1.17549435e-38f, 1.0e-45f, 0.333333343f })
        EXPECT_EQ ((float) *NumberText::parse (NumberText::format (value)), value) << NumberText::format (value);

    // A double can need seventeen digits, so here only readability is asked, not the same value.
    for (const auto value : { 1.0e300, -2.5e-300, 123456789.0, 1234567890.0 })
        EXPECT_TRUE (NumberText::parse (NumberText::format (value))) << NumberText::format (value);
}
