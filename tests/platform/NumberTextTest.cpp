#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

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
