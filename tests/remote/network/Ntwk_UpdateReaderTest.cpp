/*
 * Holds the fast update reader to the results of the JSON parser. A table fixes which messages the
 * reader takes and which it refuses, and each one taken must give the path, value and type that
 * juce::JSON gives, also when it is read through Ntwk_Command. Malformed numbers must fail on both
 * ways. A last test feeds the reader random messages made by Ntwk_UpdateWriter, so the two stay in
 * step.
 */
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_UpdateReader.h"
#include "remote/network/Ntwk_UpdateWriter.h"

#include "MalformedNumbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace
{
// Path and data count only when accepted is true; after a refusal the tests ask nothing of them.
struct Read
{
    bool accepted = false;
    juce::String path;
    juce::var data;
};

// The size leaves out the string's closing NUL, so the reader has to find the end of the message
// by length.
Read readFast (const std::string& message)
{
    Read read;
    read.accepted = Ntwk_UpdateReader::read (message.data(), message.size(), read.path, read.data);
    return read;
}
} // namespace

TEST (Ntwk_UpdateReaderTest, ReadsTheValueFormAsTheParserDoesAndLeavesTheRestToIt)
{
    const struct
    {
        const char* message;
        // Speaks of the fast reader alone. False covers valid JSON in another form, such as 1.5e-7
        // or members without spaces between them, as well as broken text such as "tru".
        bool accepted;
    } cases[] = {
        { R"({"path": "/mixer_0/input_3/MeterLevel/value", "data": -12.34000015258789})", true },
        { R"({"path": "/a/value", "data": -77.0})", true },
        { R"({"path": "/a/value", "data": 42})", true },
        { R"({"path": "/a/value", "data": -2147483648})", true },
        { R"({"path": "/a/value", "data": 2147483648})", true },
        { R"({"path": "/a/value", "data": -0})", true },
        { R"({"path": "/a/value", "data": true})", true },
        { R"({"path": "/a/value", "data": false})", true },
        { R"({"path": "/a/value", "data": null})", true },
        { R"({"path": "/a/value", "data": "In 1 'x'"})", true },
        { R"({"path": "", "data": ""})", true },
        // Everything else is the parser's.
        { R"({"path": "/a/value", "data": 123456789012345678901})", false },
        { R"({"path": "/a/value", "data": 1.5e-7})", false },
        { R"({"path": "/a/value", "data": -1E+3})", false },
        { R"({"path": "/a/value", "data": -0.2e0152587})", false },
        { R"({"path": "/a/value", "data": "a \"b\""})", false },
        { R"({"path": "/a/value", "data": "caf\u00e9"})", false },
        { R"({"path": "/a[0]/value", "data": 1})", false },
        { R"({"path": "/a/value", "data": {"data": 1}})", false },
        { R"({"path": "/a/value", "data": [1]})", false },
        { R"({"path": "/a/value", "parameters": {"cmdID": 4}, "data": 1})", false },
        { R"({"data": 1, "path": "/a/value"})", false },
        { R"({"path":"/a/value","data":1})", false },
        { R"({"path": "/a/value", "data": 1 })", false },
        { R"({"path": "/a/value", "data": 1} )", false },
        { R"({"path": "/a/value", "data": 1}{)", false },
        { R"({"path": "/a/value", "data": - 1})", false },
        { R"({"path": "/a/value", "data": -.5})", false },
        { R"({"path": "/a/value", "data": 1.5)", false },
        { R"({"path": "/a/value", "data": 1.5e)", false },
        { R"({"path": "/a/value", "data": tru})", false },
        { R"({"path": "/a/value", "data": })", false },
        { R"({"path": "/a/value)", false },
        { R"({"path": "/a/value", "data": 007})", false },
        { R"({"path": "/a/value", "data": 1.})", false },
    };

    for (const auto& c : cases)
    {
        const std::string message = c.message;
        const auto fast = readFast (message);
        EXPECT_EQ (fast.accepted, c.accepted) << message;

        // A refused message has no fast result to compare with the parser's.
        if (! fast.accepted)
            continue;

        const auto parsed = juce::JSON::parse (juce::String (message));
        EXPECT_EQ (fast.path, parsed["path"].toString()) << message;
        // The type counts too: -77.0 must stay a floating-point value although it is whole, and
        // 2147483648, one above the largest 32-bit int, must get the same wider type as from the
        // parser.
        EXPECT_TRUE (fast.data.equalsWithSameType (parsed["data"])) << message;

        // The command reads the same either way.
        Ntwk_Command command;
        ASSERT_EQ (command.parse (message.data(), message.size()), kNtwkCommandData);
        EXPECT_EQ (command.getAddress(), fast.path);
        EXPECT_TRUE (command.getData().equalsWithSameType (fast.data));
        // The form the fast reader takes has no "parameters" member, so the command must report
        // none.
        EXPECT_TRUE (command.getParameters().isVoid());
    }

    // A value that is no whole JSON number makes no command, neither here nor through the parser.
    std::vector<std::string> malformed { "007", "1.", "-1.5e", "1e5.5", "--0", "-0x1" };
    malformed.insert (malformed.end(), std::begin (kMalformedNumbers), std::end (kMalformedNumbers));

    for (const auto& number : malformed)
    {
        // The number goes in without quotes, so "1." makes the message end in "data": 1.} and has
        // to be judged as a number, not as text.
        const auto message = R"({"path": "/a/value", "data": )" + number + "}";
        EXPECT_FALSE (readFast (message).accepted) << message;
        Ntwk_Command command;
        // The command's parse must refuse it as well; otherwise a number the fast reader turned
        // down would still get in by the slower way.
        EXPECT_EQ (command.parse (message.data(), message.size()), kNtwkCommandOther) << message;
    }
}

// What the server writes, the rack reads back as the parser would, whatever the value.
TEST (Ntwk_UpdateReaderTest, ReadsWhatTheServerWrites)
{
    // A fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random (52);
    std::uniform_real_distribution<float> level (-80.0f, 6.0f);
    // With only the lower bound given, the upper one is the largest int, so the whole int range is
    // drawn from.
    std::uniform_int_distribution<int> integer (std::numeric_limits<int>::min());
    std::string message;

    for (int i = 0; i < 20000; ++i)
    {
        // Takes turns between a float widened to double, an int and a bool: round 4 writes an int
        // to "/mixer_1/input_4/MeterPeakLevel/value". Widening gives long decimals, as -12.34f
        // becomes -12.34000015258789, and these must survive the trip.
        const juce::var value = i % 3 == 0   ? juce::var ((double) level (random))
                                : i % 3 == 1 ? juce::var (integer (random))
                                             : juce::var ((random() & 1) != 0);
        const juce::String path = "/mixer_1/input_" + juce::String (i % 32) + "/MeterPeakLevel/value";
        // The same string serves every round, so the writer must replace what the previous round
        // left in it.
        Ntwk_UpdateWriter::writeMessage (message, path.toRawUTF8(), path.getNumBytesAsUTF8(), value);

        // Without its NUL, as the reader is given it.
        const auto fast = readFast (message.substr (0, message.size() - 1));
        ASSERT_TRUE (fast.accepted) << message;
        EXPECT_EQ (fast.path, path);
        // The parser, too, gets the text without its closing NUL, so both readers see the same
        // bytes.
        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (message.data(), (int) message.size() - 1));
        ASSERT_TRUE (fast.data.equalsWithSameType (parsed["data"])) << message;
    }
}
