#include "model/CMxXmlValue.h"

#include <gtest/gtest.h>

#include <limits>

TEST (CMxXmlValueTest, SixtyFourBitTextReadsBackWithoutLoss)
{
    struct Case
    {
        const char* text;
        int64_t expected;
    };

    const Case cases[] = {
        { "0", 0 },
        { "32768", 32768 },
        { " 42", 42 },
        { "+5", 5 },
        { "12abc", 12 },
        { "18446744073709551615", -1 }, // the unsigned form of all bits set
        { "-1", -1 },
        { "9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "18446744073709551616", 0 }, // beyond 64 bits
        { "-9223372036854775809", 0 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CMxXmlValue::ParseInt64 (c.text), c.expected) << '"' << c.text << '"';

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

    EXPECT_EQ (CMxXmlValue::FormatFloat (0.1f), "0.100000001");
    EXPECT_EQ (CMxXmlValue::FormatFloat (-144.0f), "-144");
}
