/*
 * Checks how commands are written to and read from their text and JSON forms, and how their
 * values, paths and queries behave on the way. Most tests build a command and compare its bytes
 * from wireOf, or pass bytes to parsed and look at the word, address, value and refusal. Wire
 * texts normally end in a NUL, so their literals carry the s suffix to keep it. Values are
 * juce::var, and many checks compare the kind as well as the content, because the text form marks
 * a kind only by how the value is spelled.
 */
#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/network/Ntwk_Command.h"
#include "platform/text/StringFromUTF8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Passes the whole string, including any NUL, and returns the command by value. The command type
// is stored only if the caller gives a place for it.
Ntwk_Command parsed (const std::string& wire, Ntwk_CommandType* type = nullptr)
{
    Ntwk_Command command;
    const auto result = command.parse (wire.data(), wire.size());

    if (type != nullptr)
        *type = result;

    return command;
}

juce::var jsonOf (const std::string& wire)
{
    EXPECT_FALSE (wire.empty());
    EXPECT_EQ (wire.back(), '\0');
    EXPECT_EQ (wire.find ('\n'), std::string::npos) << "the JSON form is one line";
    // The last byte, the NUL, is left out of the parsed text.
    return juce::JSON::parse (juce::String::fromUTF8 (wire.data(), (int) wire.size() - 1));
}

using namespace std::string_literals;
} // namespace

// Covers the spelling of each value kind. Commands without a value still end in a space after the
// address.
TEST (Ntwk_CommandTest, WritesTheTextFormOfEveryKind)
{
    Ntwk_Command_Get rootGet ("/");
    Ntwk_Command_Subscribe emptySubscribe ("");
    Ntwk_Command_Unsubscribe unsubscribe ("/a/value");
    Ntwk_Command_Set setInt ("/a/value", 3);
    // The float is written with nine significant digits, so its rounding shows: 0.2f is about
    // 0.20000000298.
    Ntwk_Command_Set setFloat ("/a/value", 0.2f);
    // A whole double loses its point and is written as "1", so it reads back as an int.
    Ntwk_Command_Set setDouble ("/a/value", juce::var (1.0));
    Ntwk_Command_Set setBool ("/a/value", false);
    // Inner quotes are not escaped. The reader takes only the first and the last quote as the
    // borders.
    Ntwk_Command_Set setText ("/a/value", "a\"b c");
    // A void value leaves nothing after the space, and a reader refuses such a set as lacking its
    // value.
    Ntwk_Command_Set setVoid ("/a/value", juce::var());
    Ntwk_Command_Set setInt64 ("/a/value", juce::var ((juce::int64) 1 << 40));

    // The var takes a counted reference to the object, so it is not deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("command", "identify");
    Ntwk_Command_Post post ("/", juce::var (object));

    EXPECT_EQ (wireOf (rootGet), "get / \0"s);
    EXPECT_EQ (wireOf (emptySubscribe), "subscribe \0"s);
    EXPECT_EQ (wireOf (unsubscribe), "unsubscribe /a/value \0"s);
    EXPECT_EQ (wireOf (setInt), "set /a/value 3\0"s);
    EXPECT_EQ (wireOf (setFloat), "set /a/value 0.200000003\0"s);
    EXPECT_EQ (wireOf (setDouble), "set /a/value 1\0"s);
    EXPECT_EQ (wireOf (setBool), "set /a/value false\0"s);
    EXPECT_EQ (wireOf (setText), "set /a/value \"a\"b c\"\0"s);
    EXPECT_EQ (wireOf (setVoid), "set /a/value \0"s);
    EXPECT_EQ (wireOf (setInt64), "set /a/value 1099511627776\0"s);
    EXPECT_EQ (wireOf (post), "post / {\"command\": \"identify\"}\0"s);
}

TEST (Ntwk_CommandTest, ReadsTheTextForm)
{
    Ntwk_CommandType type;
    const auto set = parsed ("set /a/value \"x y\"\0"s, &type);
    EXPECT_EQ (type, kNtwkCommandSet);
    EXPECT_EQ (set.getName(), "set");
    EXPECT_EQ (set.getAddress(), "/a/value");
    EXPECT_TRUE (set.getData().isString());
    EXPECT_EQ (set.getData().toString(), "x y");

    // Spaces and tabs before and between the words are skipped, and the trailing space is not part
    // of the address.
    const auto get = parsed ("  \t get\t/x \0"s, &type);
    EXPECT_EQ (type, kNtwkCommandGet);
    EXPECT_EQ (get.getAddress(), "/x");
    EXPECT_TRUE (get.getData().isVoid());
    EXPECT_TRUE (get.getRefusal().isEmpty());

    // A set carries a value: one without any is refused.
    EXPECT_EQ (parsed ("set /a/value  \0"s).getRefusal(), "the value is missing");

    // Command words are case-sensitive, so "Get" is no known command.
    EXPECT_EQ (parsed ("Get /x \0"s).getType(), kNtwkCommandOther);
    EXPECT_EQ (parsed ("QX Ping"s).getType(), kNtwkCommandOther);

    Ntwk_Command empty;
    // A null pointer with size zero is valid input and gives no command.
    EXPECT_EQ (empty.parse (nullptr, 0), kNtwkCommandOther);

    // Bytes after the terminating NUL are not part of the value.
    EXPECT_EQ ((int) parsed ("set /a 12\0"
                             "99"s)
                   .getData(),
               12);
}

TEST (Ntwk_CommandTest, ReadsEveryValueForm)
{
    // The kind is named apart from the expected value, since a refused text also leaves a void
    // value.
    struct Case
    {
        std::string text;
        juce::var expected;
        const char* kind;
    };

    // Parsed once, to be compared as text with what the command reads.
    const juce::var object = juce::JSON::parse ("{\"k\": [1, 2]}");
    // The spelling decides the kind: "3" is an int and "3.0" a double. 4294967296 and -2147483649
    // do not fit 32 bits and become int64. 1e39 is too large for a float but is kept as a double,
    // while 1e999 exceeds the double as well and is refused.
    const Case cases[] = {
        { "3", 3, "int" },
        { "-17", -17, "int" },
        { "3.0", 3.0, "double" },
        { "0.200000003", 0.200000003, "double" },
        { "1e39", 1e39, "double" },
        { "-2.5E-3", -2.5e-3, "double" },
        { "  7 ", 7, "int" },
        { "true", true, "bool" },
        { "false", false, "bool" },
        { "4294967296", (juce::int64) 4294967296LL, "int64" },
        { "-2147483649", (juce::int64) -2147483649LL, "int64" },
        { "\"a\"b\"", "a\"b", "string" },
        { "\"\"", "", "string" },
        { "{\"k\": [1, 2]}", object, "object" },
        // Text that is none of these is no value at all: no prefix of it, no zero.
        { "1.5abc", {}, "refused" },
        { "12abc", {}, "refused" },
        { "2e", {}, "refused" },
        { "-x", {}, "refused" },
        { "0x10", {}, "refused" },
        { "1e999", {}, "refused" },
        { "nan", {}, "refused" },
        { "-Inf", {}, "refused" },
        { "True", {}, "refused" },
        { "[1,2]", {}, "refused" },
        { "abc", {}, "refused" },
        // A text without its closing quote and an object that does not parse are no values either.
        { "\"Kick", {}, "refused" },
        { "\"", {}, "refused" },
        { "\"a\" b", {}, "refused" },
        { "{broken", {}, "refused" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto command = parsed ("set /p " + c.text + '\0');
        const auto& value = command.getData();
        // The refusal is asked first, because the value of a refused command is void and would
        // otherwise be named so.
        const std::string kind = command.getRefusal().isNotEmpty() ? "refused"
                                 : value.isInt()                   ? "int"
                                 : value.isInt64()                 ? "int64"
                                 : value.isDouble()                ? "double"
                                 : value.isBool()                  ? "bool"
                                 : value.isString()                ? "string"
                                 : value.isObject()                ? "object"
                                 : value.isVoid()                  ? "void"
                                                                   : "other";
        EXPECT_EQ (kind, c.kind);

        if (kind == "refused")
        {
            // The message has to quote the text that was refused, so that the sender can find it.
            EXPECT_TRUE (command.getRefusal().contains (juce::String (c.text).trim())) << command.getRefusal();
        }

        // Two objects compare equal only if they are the same instance, so their JSON text is
        // compared instead.
        if (c.expected.isObject())
            EXPECT_EQ (juce::JSON::toString (value, true), juce::JSON::toString (c.expected, true));
        else
            EXPECT_TRUE (value.equalsWithSameType (c.expected)) << value.toString();
    }

    // A command read again forgets what an earlier one refused.
    Ntwk_Command command;
    // Without the s suffix these strings end before the NUL, so they also show that a value may
    // end where the input ends.
    const std::string refused = "set /p 12abc\0", taken = "set /p 12\0";
    command.parse (refused.data(), refused.size());
    command.parse (taken.data(), taken.size());
    EXPECT_TRUE (command.getRefusal().isEmpty());
    EXPECT_TRUE (command.getData().equalsWithSameType (12));
}

TEST (Ntwk_CommandTest, RoundTripsValuesThroughTheTextForm)
{
    // 1.25 has a fraction and is exact in binary, so it returns as the same double, whereas 1.0
    // would return as an int. The texts hold a quote, a line break and characters beyond ASCII.
    const juce::var values[] = {
        true, 42, -7, 1.25, juce::String ("a\"b"), juce::String::fromUTF8 ("ü ✓ line\nbreak")
    };

    for (const auto& value : values)
    {
        SCOPED_TRACE (value.toString());
        Ntwk_Command_Set set ("/p/value", value);
        const auto back = parsed (wireOf (set));
        EXPECT_TRUE (back.getData().equalsWithSameType (value)) << back.getData().toString();
    }
}

TEST (Ntwk_CommandTest, DecodesAndEncodesTheQuery)
{
    const auto get = parsed ("get /x?cmdID=2&options=a%20b \0"s);
    // The query is split off, so the address ends before the question mark.
    EXPECT_EQ (get.getAddress(), "/x");
    EXPECT_EQ (get.getParameter ("cmdID"), "2");
    EXPECT_EQ (get.getParameter ("options"), "a b");
    EXPECT_EQ (get.getParameter ("missing"), "");

    Ntwk_Command_Get copy (get);
    // The decoded space is encoded again and the order of the parameters is kept.
    EXPECT_EQ (wireOf (copy), "get /x?cmdID=2&options=a%20b \0"s);

    // A plus sign decodes to a space. Parts without an equals sign or without a name are dropped,
    // an empty value is kept, and broken escapes stay as they are. A repeated name is listed
    // twice, but looking it up gives the first value.
    const Ntwk_Path path ("/p?a+b=%C3%BC%2f&noValue&=x&empty=&a+b=second&bad=%zz%4");
    EXPECT_EQ (path.getParameterNames(), juce::StringArray ({ "a b", "empty", "a b", "bad" }));
    EXPECT_EQ (path.getParameter ("a b"), juce::String::fromUTF8 ("ü/"));
    EXPECT_EQ (path.getParameter ("empty"), "");
    EXPECT_EQ (path.getParameter ("bad"), "%zz%4");

    // A query of many distinct names keeps only the first few, and &&-runs count for nothing.
    std::string many ("/m?&&levels=2");

    // Far more options than a path keeps, so the limit must cut the list.
    for (int i = 0; i < 60000; ++i)
        many += "&option" + std::to_string (i) + "=1";

    const Ntwk_Path crowded { juce::String (many) };
    EXPECT_EQ (crowded.getParameterNames().size(), Ntwk_Path::maxParameters);
    EXPECT_EQ (crowded.getParameter ("levels"), "2");
    // "levels" takes the first place, so option i stands at index i + 1 and the last place holds
    // the option numbered two below the limit.
    EXPECT_EQ (crowded.getParameterNames()[Ntwk_Path::maxParameters - 1],
               "option" + juce::String (Ntwk_Path::maxParameters - 2));

    const Ntwk_Path query ("/q");
    const auto written = testAccess (query).withParameter ("k y", juce::String::fromUTF8 ("ü_-.*!'()~&="));
    // The bytes of a character beyond ASCII are written as lower-case hex. Of the signs, "~", "&"
    // and "=" are escaped and the others stay.
    EXPECT_EQ (written.toString(), "/q?k%20y=%c3%bc_-.*!'()%7e%26%3d");
    EXPECT_EQ (Ntwk_Path (written.toString()), written);
}

// Query parameters are written apart from the path, and numbers among them become JSON numbers.
TEST (Ntwk_CommandTest, WritesTheJsonFormOfData)
{
    // The slash before the query is removed from the path. "7" can become a number without loss,
    // but "007" would lose its zeros and stays text.
    Ntwk_Command_Update update ("/mixer_0/?cmdID=7&name=007", 1.5f);
    const auto json = jsonOf (wireOf (update));
    EXPECT_EQ (json["path"].toString(), "/mixer_0");
    EXPECT_TRUE (json["parameters"]["cmdID"].equalsWithSameType (7));
    EXPECT_TRUE (json["parameters"]["name"].equalsWithSameType ("007"));
    EXPECT_TRUE (json["data"].equalsWithSameType (1.5));
    // Index 2 is the place right after the opening brace and quote.
    EXPECT_EQ (juce::JSON::toString (json, true).indexOf ("path"), 2) << "path comes first";

    const auto back = parsed (wireOf (update));
    EXPECT_EQ (back.getType(), kNtwkCommandData);
    // Parameters read from their own JSON property do not become part of the path.
    EXPECT_EQ (back.getPath(), Ntwk_Path ("/mixer_0"));
    EXPECT_TRUE (back.getParameters()["cmdID"].equalsWithSameType (7));
    EXPECT_TRUE (back.getData().equalsWithSameType (1.5));

    // An object holding "data" is written as that property alone.
    Ntwk_Command_Update wrapped ("/w", juce::JSON::parse ("{\"data\": [1, 2], \"x\": 3}"));
    EXPECT_EQ (juce::JSON::toString (jsonOf (wireOf (wrapped))["data"], true), "[1, 2]");

    // Void data is written as null, and no "parameters" appear without a query.
    Ntwk_Command_Update empty ("/");
    empty.setData ({});
    const auto emptyJson = jsonOf (wireOf (empty));
    EXPECT_EQ (emptyJson["path"].toString(), "/");
    EXPECT_FALSE (emptyJson.hasProperty ("parameters"));
    EXPECT_TRUE (emptyJson.hasProperty ("data"));
    // A missing property would read as void too, which is why its presence is checked separately.
    EXPECT_TRUE (emptyJson["data"].isVoid());

    // The override replaces the path in the JSON form only.
    const Ntwk_Path echo ("/a/value?trnsID=12");
    // The path given for the reply brings its own query, and its trnsID appears as the number 12
    // among the parameters.
    Ntwk_Command_Update reply ("/a/value", 1);
    EXPECT_TRUE (jsonOf (wireOf (reply, &echo))["parameters"]["trnsID"].equalsWithSameType (12));
    Ntwk_Command_Set set ("/a/value", 1);
    EXPECT_EQ (wireOf (set, &echo), "set /a/value 1\0"s);
}

// An array, broken JSON and JSON that ends early must give no command type and leave no partial
// data.
TEST (Ntwk_CommandTest, RefusesJsonThatIsNoObject)
{
    const std::string messages[] = { "[1, 2]\0"s, "{not json\0"s, "{\"path\": \0"s };

    for (const auto& message : messages)
    {
        Ntwk_CommandType type;
        const auto command = parsed (message, &type);
        EXPECT_EQ (type, kNtwkCommandOther) << message;
        EXPECT_TRUE (command.getData().isVoid());
    }

    Ntwk_CommandType type;
    // Leading spaces do not hide the opening brace, and a query inside the path property is split
    // off as in the text form.
    const auto spaced = parsed ("  {\"path\": \"/p?x=1\", \"data\": true}\0"s, &type);
    EXPECT_EQ (type, kNtwkCommandData);
    EXPECT_EQ (spaced.getAddress(), "/p");
    EXPECT_EQ (spaced.getParameter ("x"), "1");
    EXPECT_TRUE (spaced.getData().equalsWithSameType (true));
}

TEST (Ntwk_CommandTest, OneCommandSerialisesAgainForEachSend)
{
    Ntwk_Command_Update update ("/v", 1);
    // Serialises once before the value changes, so text kept from this call would show up in the
    // next comparison.
    const auto first = wireOf (update);
    update.setData (2);
    EXPECT_NE (wireOf (update), first);
    EXPECT_EQ (wireOf (update), wireOf (update));
}

// The result tells whether the value has the kind asked for. The output is filled either way with
// the converted value, so callers must not take a written output as success.
TEST (Ntwk_CommandTest, TypedGettersReportTheKind)
{
    Ntwk_Command_Set command ("/p", 0);
    juce::String text;
    float number = 0;
    juce::int64 wide = 0;
    int integer = 0;
    bool flag = false;

    command.setData (2);
    EXPECT_TRUE (command.GetDataInt (integer));
    EXPECT_EQ (integer, 2);
    EXPECT_TRUE (command.GetDataFloat (number));
    EXPECT_FLOAT_EQ (number, 2.0f);
    EXPECT_TRUE (command.GetDataInt64 (wide));
    // The value is an int, so this returns false, yet the text becomes "2". The bool getter below
    // likewise returns false and sets the flag.
    EXPECT_FALSE (command.GetDataString (text));
    EXPECT_EQ (text, "2");
    EXPECT_FALSE (command.GetDataBool (flag));
    EXPECT_TRUE (flag);

    // 2^40 needs 64 bits, so the int getter must report false.
    command.setData ((juce::int64) 1 << 40);
    EXPECT_TRUE (command.GetDataInt64 (wide));
    EXPECT_EQ (wide, (juce::int64) 1 << 40);
    EXPECT_FALSE (command.GetDataInt (integer));

    command.setData (0.5);
    EXPECT_TRUE (command.GetDataFloat (number));
    EXPECT_FLOAT_EQ (number, 0.5f);
    EXPECT_FALSE (command.GetDataInt (integer));
    // The conversion cuts off the fraction: 0.5 gives 0.
    EXPECT_EQ (integer, 0);

    command.setData ("on");
    EXPECT_TRUE (command.GetDataString (text));
    EXPECT_FALSE (command.GetDataBool (flag));

    // Numbers beyond the range of the type asked for give its nearest end; NaN gives zero.
    const struct
    {
        // Each row gives one double and what the three number getters must store. 2147483648 is
        // one more than the largest int, so only the int is limited, while int64 and float hold it
        // exactly.
        double value;
        int asInt;
        juce::int64 asInt64;
        float asFloat;
    } outOfRange[] = {
        { 4.4e75, std::numeric_limits<int>::max(), std::numeric_limits<juce::int64>::max(),
          std::numeric_limits<float>::max() },
        { -1e300, std::numeric_limits<int>::min(), std::numeric_limits<juce::int64>::min(),
          -std::numeric_limits<float>::max() },
        { 2147483648.0, std::numeric_limits<int>::max(), 2147483648LL, 2147483648.0f },
        { -2147483649.0, std::numeric_limits<int>::min(), -2147483649LL, -2147483649.0f },
        { std::nan (""), 0, 0, std::nanf ("") },
    };

    for (const auto& c : outOfRange)
    {
        command.setData (c.value);
        // The results are ignored here, since only the stored numbers matter.
        command.GetDataInt (integer);
        command.GetDataInt64 (wide);
        command.GetDataFloat (number);
        EXPECT_EQ (integer, c.asInt) << c.value;
        EXPECT_EQ (wide, c.asInt64) << c.value;

        // A float can hold NaN, so it is passed on. NaN does not equal itself and has to be tested
        // by isnan.
        if (std::isnan (c.value))
            EXPECT_TRUE (std::isnan (number));
        else
            EXPECT_EQ (number, c.asFloat) << c.value;
    }
}

TEST (Ntwk_CommandTest, EditsObjectData)
{
    Ntwk_Command_Update update ("/status");
    testAccess (update).setDataProperty ("state", "ok");
    // Each call adds a new object with the one property to the array, which the first call
    // creates. The second call must not overwrite the first entry.
    update.appendDataObject ("values", "name", "first");
    update.appendDataObject ("values", "name", "second");
    EXPECT_EQ (juce::JSON::toString (update.getData(), true),
               "{\"state\": \"ok\", \"values\": [{\"name\": \"first\"}, {\"name\": \"second\"}]}");

    // Data that is a plain number cannot take properties. Both edits must leave it as it is
    // instead of replacing it with an object.
    Ntwk_Command_Update scalar ("/status", 1);
    testAccess (scalar).setDataProperty ("state", "ok");
    scalar.appendDataObject ("values", "name", "first");
    EXPECT_TRUE (scalar.getData().equalsWithSameType (1));
}

TEST (Ntwk_CommandTest, CopiesKeepTheSourceWord)
{
    const auto set = parsed ("set /a?x=1 5\0"s);
    // Building one kind of command from another copies the word along with path and value, so the
    // class does not decide what is written: the post below is sent as "set".
    const Ntwk_Command_Update update (set);
    EXPECT_EQ (update.getName(), "set");
    EXPECT_EQ (update.getPath(), set.getPath());
    EXPECT_TRUE (update.getData().equalsWithSameType (5));

    Ntwk_Command_Post post (set);
    EXPECT_EQ (wireOf (post), "set /a?x=1 5\0"s);
}

TEST (Ntwk_CommandTest, RemovesOneTrailingSlash)
{
    // One slash goes and no more: "a//" keeps its first one. A lone "/" stays, because it is the
    // root path.
    const std::pair<juce::String, juce::String> cases[] = { { "", "" },      { "/", "/" },   { "//", "/" },
                                                            { "/a/", "/a" }, { "/a", "/a" }, { "a//", "a/" } };

    // The pair is copied, because the function changes its argument in place and the table is
    // const.
    for (auto [text, expected] : cases)
    {
        Ntwk_RemoveTrailingSlash (text);
        EXPECT_EQ (text, expected);
    }
}

TEST (Ntwk_CommandTest, MalformedUtf8BecomesReplacementCharacters)
{
    const juce::String replacement = juce::String::charToString (0xfffd);
    // Each byte that is not part of a valid sequence gives one replacement character, so a
    // sequence cut after two bytes gives two. After a bad lead byte reading resumes at the next
    // byte, which keeps the "(". A NUL inside the text is replaced as well.
    const std::pair<std::string, juce::String> cases[] = {
        { "plain", "plain" },
        { "\xc3\xbc\xe2\x9c\x93\xf0\x9f\x8e\x9a", juce::String::fromUTF8 ("\xc3\xbc\xe2\x9c\x93\xf0\x9f\x8e\x9a") },
        { "a\xff", "a" + replacement },
        { "\xc3(", replacement + "(" },
        { "\xe2\x9c", replacement + replacement },
        { "\xc0\xaf", replacement + replacement },                                     // overlong
        { "\xed\xa0\x80", replacement + replacement + replacement },                   // surrogate
        { "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement }, // beyond U+10FFFF
        { "a\0b"s, "a" + replacement + "b" },
    };

    // The size is passed along, so the text with a NUL in the middle is read to its end.
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ (StringFromUTF8 (bytes.data(), bytes.size()), expected) << bytes;

    // Received commands go through it: paths, decoded parameters and values.
    const auto command = parsed ("set /p\xff?k=%ff%c3 \"\xc3\x28\"\0"s);
    EXPECT_EQ (command.getAddress(), "/p" + replacement);
    // The escapes are decoded to the bytes ff and c3 first and checked as UTF-8 afterwards, so
    // both are replaced.
    EXPECT_EQ (command.getParameter ("k"), replacement + replacement);
    EXPECT_EQ (command.getData().toString(), replacement + "(");
}
