/*
 * Checks the conversion between numbers and their text form. Parsing answers an optional, so
 * refused text stays distinct from a parsed zero. The 64-bit and float tests go through text and
 * back, and the last test fixes what the float, integer and switch parsers refuse or limit.
 */
#include "model/CMxXmlValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

TEST (CMxXmlValueTest, SixtyFourBitTextReadsBackWithoutLoss)
{
    struct Case
    {
        const char* text;
        std::optional<int64_t> expected;
    };

    // Text from 2^63 up to 2^64 - 1 wraps to the signed value with the same bits:
    // 9223372036854775808 becomes the minimum and 18446744073709551615 becomes -1. Surrounding
    // white space is allowed, a leading plus is not.
    const Case cases[] = {
        { "0", 0 },
        { "32768", 32768 },
        { " 42\n", 42 },
        { "18446744073709551615", -1 }, // the unsigned form of all bits set
        { "-1", -1 },
        { "9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "18446744073709551616", {} }, // beyond 64 bits
        { "-9223372036854775809", {} },
        { "+5", {} },
        { "12abc", {} },
        { "1.0", {} },
        { "abc", {} },
        { "", {} },
        { "-", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CMxXmlValue::ParseInt64 (c.text), c.expected) << '"' << c.text << '"';

    // An empty optional never equals a value, so formatted text that the parser refused would fail
    // here too.
    for (const auto value : { int64_t { 0 }, int64_t { -2 }, std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min(), int64_t { 0x123456789abcdef } })
        EXPECT_EQ (CMxXmlValue::ParseInt64 (CMxXmlValue::FormatInt64 (value)), value);
}

TEST (CMxXmlValueTest, FloatTextReadsBackToTheSameFloat)
{
    for (const auto value : { 0.1f, -144.0f, 0.5f, 1.0e-5f, 3.40282347e38f, -0.0f, 0.333333343f, 12.0f })
    {
        const auto text = CMxXmlValue::FormatFloat (value);
        EXPECT_EQ (CMxXmlValue::ParseFloat (text), value) << text;
    }

    // Nine significant digits are enough to identify any 32-bit float, which is why 0.1f shows its
    // rounding; whole values get no trailing zeros.
    EXPECT_EQ (CMxXmlValue::FormatFloat (0.1f), "0.100000001");
    EXPECT_EQ (CMxXmlValue::FormatFloat (-144.0f), "-144");
}

TEST (CMxXmlValueTest, TextThatIsNoWholeNumberReadsAsNothing)
{
    // Several of these begin with a valid number, such as "12abc" and "1.5.5", so a parser that
    // stopped at the first bad character would wrongly accept them.
    for (const auto* text : { "12abc", "-x", "-", "- 5", "0x10", "1.5.5", "1e", "", "true", "nan" })
    {
        EXPECT_FALSE (CMxXmlValue::ParseFloat (text)) << text;
        EXPECT_FALSE (CMxXmlValue::ParseInt (text)) << text;
        EXPECT_FALSE (CMxXmlValue::ParseBool (text)) << text;
    }

    // Integers take no fraction; beyond 32 bits an integer gives the nearest end.
    EXPECT_FALSE (CMxXmlValue::ParseInt ("1.5"));
    EXPECT_FALSE (CMxXmlValue::ParseBool ("1.0"));
    EXPECT_EQ (CMxXmlValue::ParseInt ("-6"), -6);
    // 99999999999 is above 2147483647 and is clamped, whereas ParseInt64 answers nothing for text
    // beyond its range.
    EXPECT_EQ (CMxXmlValue::ParseInt ("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ (CMxXmlValue::ParseBool ("2"), true);
    EXPECT_EQ (CMxXmlValue::ParseBool ("0"), false);
    EXPECT_EQ (CMxXmlValue::ParseFloat ("-6"), -6.0f);
}
