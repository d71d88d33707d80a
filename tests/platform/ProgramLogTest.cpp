#include "platform/log/ProgramLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Whatever a logged text holds, it comes out as one line that no reader mistakes for another: line ends, escape
// sequences and bytes of no character are written as escapes.
TEST (ProgramLogTest, LoggedTextStaysOneEscapedLine)
{
    struct Case
    {
        std::string text, written;
    };

    const Case cases[] = {
        { "plain text", "plain text" },
        { "name\nERROR: forged", "name\\nERROR: forged" },
        { "carriage\rreturn", "carriage\\rreturn" },
        { "tab\there", "tab\\there" },
        { "\x1b[2Jcleared", "\\x1B[2Jcleared" },
        { "nul\0byte"s, "nul\\x00byte" },
        { "delete\x7f", "delete\\x7F" },
        { "byte \xff and \xfe\xfe", "byte \\xFF and \\xFE\\xFE" },
        { "cut \xe2\x82", "cut \\xE2\\x82" },
        { "overlong \xc0\xaf", "overlong \\xC0\\xAF" },
        { "C1 \xc2\x9bJ", "C1 \\u009BJ" },
        { "back\\slash", "back\\\\slash" },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9 \xc2\xa0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9 \xc2\xa0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        EXPECT_EQ (ProgramLog::escaped (c.text.data(), c.text.size()), c.written);

        testing::internal::CaptureStderr();
        ProgramLog::error (c.text.data(), c.text.size());
        EXPECT_EQ (testing::internal::GetCapturedStderr(), c.written + "\n");
    }

    testing::internal::CaptureStdout();
    ProgramLog::trace ("[Trace] a\nb");
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "[Trace] a\\nb\n");
}
