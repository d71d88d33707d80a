#include "tests/platform/PlatformTestAccess.h"
#include "platform/files/RegularFileReader.h"
#include "platform/text/BoundedDocument.h"
#include "MalformedNumbers.h"
#include "XmlElementDepth.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}
} // namespace

TEST (BoundedDocumentTest, JsonNestingCountsOnlyBracketsOutsideStrings)
{
    const std::pair<const char*, int> cases[] = {
        { R"({"a": [1, {"b": 2}], "c": {}})", 3 },
        { R"(["[[[[", "{{"])", 1 },
        { R"(["a\"[[[[", 1])", 1 },
        { R"(['"', [[1]]])", 3 }, // single-quoted strings are strings too
        { R"(]]]]}} [[1]])", 2 }, // stray closers do not make room for more
        { "", 0 },
    };

    for (const auto& [text, depth] : cases)
        EXPECT_EQ (BoundedDocument::TestAccess::jsonNesting (text), depth) << text;
}

TEST (BoundedDocumentTest, XmlNestingFollowsWhatTheParserReadsAsElements)
{
    const int refused = BoundedDocument::maxNesting + 1;
    const std::pair<const char*, int> cases[] = {
        { R"(<a><b/><c x="1"><d>text</d></c></a>)", 3 },
        { "<a><!-- <b><b><b> --></a>", 1 },
        { "<a><![CDATA[<b><b>]]></a>", 1 },
        { "<?xml version=\"1.0\"?><a><?pi <b><b> ?></a>", 1 },
        // Quoted attribute values hide "/>" and closing tags; a comment between attributes is skipped.
        { R"(<a x="/>"><b y='</a>'><c/></b></a>)", 2 },
        { "<a <!-- /> -->><b></b></a>", 2 },
        // The parser reads an unknown entity whose name starts with '<' as elements.
        { "<a>&<b><c>;</a>", 3 },
        // A bad hexadecimal reference swallows the '<' of the closing tag after it.
        { "<a>&#x</a><b></b></a>", 2 },
        // A quote where no attribute value may start hides nothing: the parser gives up on that element and
        // reads on after it.
        { "<r><a '<b><c></c></b>'></r>", 3 },
        // Entities declared in a DOCTYPE, and a reference cut short at the end, are refused outright.
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", refused },
        { "<!DOCTYPE a [<!entity e \"x\">]><a/>", refused },
        { "<a>&#x", refused },
        // The parser goes round for ever on text that follows a processing instruction.
        { "<a><?pi?>text</a>", refused },
        { "<a>text<?pi?><b/></a>", 1 },
    };

    for (const auto& [text, depth] : cases)
        EXPECT_EQ (BoundedDocument::xmlNesting (text), depth) << text;

    // Whatever the parser builds is never deeper than the scan said (an element without children adds a level
    // to the tree but none to the parse).
    for (const auto& [text, depth] : cases)
    {
        if (depth < refused)
        {
            if (auto parsed = juce::XmlDocument (text).getDocumentElement())
            {
                EXPECT_LE (xmlElementDepth (*parsed), depth + 1) << text;
            }
        }
    }
}

TEST (BoundedDocumentTest, DocumentsUpToTheLimitParseAndDeeperOnesAreRefusedWithATrace)
{
    const int limit = BoundedDocument::maxNesting;
    const auto xmlOf = [] (int depth) { return repeated ("<o>", depth) + repeated ("</o>", depth); };
    const auto jsonOf = [] (int depth) { return repeated ("[", depth) + repeated ("]", depth); };

    auto atLimit = BoundedDocument::parseXml (juce::String (xmlOf (limit)));
    ASSERT_NE (atLimit, nullptr);
    EXPECT_EQ (xmlElementDepth (*atLimit), limit);
    EXPECT_TRUE (BoundedDocument::parseJson (juce::String (jsonOf (limit))).isArray());

    for (const auto& deep : { xmlOf (limit + 1), "<mixer_tree version=\"2\">" + repeated ("<object>", 200000) })
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ (BoundedDocument::parseXml (juce::String (deep)), nullptr);
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   "ERROR: XML document refused: nested deeper than 256 levels\n");
    }

    for (const auto& deep : { jsonOf (limit + 1), repeated ("{\"a\":", 100000) })
    {
        testing::internal::CaptureStderr();
        juce::var result = 1;
        EXPECT_TRUE (BoundedDocument::parseJson (juce::String (deep), result).failed());
        EXPECT_TRUE (result.isVoid());
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   "ERROR: JSON document refused: nested deeper than 256 levels\n");
    }

    // Files go through the same check.
    const auto file = juce::File::createTempFile (".xml");
    ASSERT_TRUE (file.replaceWithText (xmlOf (limit + 1)));
    testing::internal::CaptureStderr();
    EXPECT_EQ (BoundedDocument::parseXml (RegularFileReader::read (file, RegularFileReader::Kind::settings).text()),
               nullptr);
    EXPECT_NE (testing::internal::GetCapturedStderr().find ("ERROR: XML document refused"), std::string::npos);
    file.deleteFile();
}

TEST (BoundedDocumentTest, DocumentsOfTooManyNamesAreRefusedBeforeTheParserPoolsThem)
{
    const int limit = BoundedDocument::maxNames;
    const auto attributes = [] (int count, bool distinct)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += " a" + (distinct ? std::to_string (i) : std::string()) + "=\"1\"";

        return text;
    };
    const auto members = [] (int count)
    {
        std::string text = "{";

        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ", \"m" : "\"m") + std::to_string (i) + "\": 1";

        return text + "}";
    };

    // Distinct names anywhere in the document count once each; one element's attributes count even when the
    // names repeat. Names inside values, text and strings that are no member names do not count.
    const std::pair<std::string, int> xmlCases[] = {
        { "<a" + attributes (limit, true) + "/>", limit },
        { "<a" + attributes (limit + 1, true) + "/>", limit + 1 },
        { "<a" + attributes (limit / 2, true) + "><b" + attributes (limit, true) + "/></a>", limit },
        { "<a" + attributes (limit + 1, false) + "/>", limit + 1 },
        { "<a x='y=\"1\" z=\"2\"'>w=\"3\"</a>", 1 },
    };

    for (const auto& [text, names] : xmlCases)
        EXPECT_EQ (BoundedDocument::xmlShape (text).names, names) << text.substr (0, 60);

    const std::pair<std::string, int> jsonCases[] = {
        { members (limit), limit },
        { members (limit + 1), limit + 1 },
        { R"({"a": {"a": 1, "b": ["c", "d"]}, "e" : "f:"})", 3 },
        { R"({"a\"b": 1, 'c': 2})", 2 },
    };

    for (const auto& [text, names] : jsonCases)
        EXPECT_EQ (BoundedDocument::jsonShape (text).names, names) << text.substr (0, 60);

    EXPECT_NE (BoundedDocument::parseXml (juce::String ("<a" + attributes (limit, true) + "/>")), nullptr);
    EXPECT_TRUE (BoundedDocument::parseJson (juce::String (members (limit))).isObject());

    testing::internal::CaptureStderr();
    EXPECT_EQ (BoundedDocument::parseXml (juce::String ("<s" + attributes (200000, true) + "/>")), nullptr);
    EXPECT_EQ (BoundedDocument::parseXml (juce::String ("<s" + attributes (200000, false) + "/>")), nullptr);
    EXPECT_TRUE (BoundedDocument::parseJson (juce::String (members (60000))).isVoid());
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "ERROR: XML document refused: more than 4096 names\n"
                                                       "ERROR: XML document refused: more than 4096 names\n"
                                                       "ERROR: JSON document refused: more than 4096 names\n");
}

// The parser copies an attribute value read so far at each entity reference in it: a value of tens of thousands of
// references would keep it copying for seconds to hours, so its work is measured and bounded before it runs.
TEST (BoundedDocumentTest, AttributeValuesOfTooManyEntityReferencesAreRefusedBeforeTheParserCopiesThem)
{
    const auto valueOf = [] (int references, int plainBytes)
    { return "<a v=\"" + repeated ("&lt;", references) + std::string ((size_t) plainBytes, 'x') + "\"/>"; };

    // References times the value's bytes, summed over the values; references in text cost nothing.
    const std::pair<std::string, std::int64_t> cases[] = {
        { valueOf (0, 1000), 0 },
        { valueOf (3, 8), 3 * 20 },
        { "<a v='&amp;&#65;' w=\"&quot;\">&lt;&lt;</a>", 2 * 10 + 1 * 6 },
    };

    for (const auto& [text, work] : cases)
        EXPECT_EQ (BoundedDocument::xmlShape (text).attributeWork, work) << text.substr (0, 60);

    // 4096 references in a value of 256 KiB are read; 30,000 in one of 135 KB (as a settings file held) are not.
    const auto largest = valueOf (4096, 256 * 1024 - 4 * 4096);
    ASSERT_LE (BoundedDocument::xmlShape (largest).attributeWork, BoundedDocument::maxAttributeWork);
    const auto parsed = BoundedDocument::parseXml (juce::String (largest));
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("v").length(), 256 * 1024 - 3 * 4096);

    testing::internal::CaptureStderr();
    EXPECT_EQ (BoundedDocument::parseXml (juce::String (valueOf (30000, 15000))), nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStderr(),
               "ERROR: XML document refused: its attribute values hold too many entity references\n");
}

// The framework's parser reads "-x" as a number and "- 5" as -5; a document holding a number that is no whole JSON
// number does not parse.
TEST (BoundedDocumentTest, JsonWithANumberThatIsNoWholeJsonNumberDoesNotParse)
{
    for (const auto* text : { R"({"mode": -x})", R"({"mode": - 5})", R"({"mode": -})", R"([01])", R"([1.])",
                              R"([1.5.5])", R"([1e])", R"([+5])", R"({"a": .5})", R"([0x10])", R"([-e5])" })
    {
        juce::var result (1);
        const auto parsed = BoundedDocument::parseJson (text, result);
        EXPECT_TRUE (parsed.failed()) << text;
        EXPECT_TRUE (parsed.getErrorMessage().endsWith ("is not a number")) << text;
        EXPECT_TRUE (result.isVoid()) << text;
    }

    for (const auto* number : malformedIntegers())
    {
        juce::var result (1);
        const auto text = juce::String (R"({"level": )") + number + "}";
        EXPECT_TRUE (BoundedDocument::parseJson (text, result).failed()) << text;
        EXPECT_TRUE (result.isVoid()) << text;
    }

    // Digits and signs inside strings and names are text.
    const auto parsed = BoundedDocument::parseJson (R"({"-1x": "- 5", "n": [-0.5e-3, 12, 0, -7]})");
    EXPECT_EQ (parsed["-1x"].toString(), "- 5");
    EXPECT_EQ ((double) parsed["n"][0], -0.5e-3);
    EXPECT_EQ ((int) parsed["n"][3], -7);
}

// Characters outside the Basic Multilingual Plane arrive as escaped UTF-16 surrogate pairs (that is how the
// framework's own writer sends them); each is read as the one character, never as two surrogates in turn.
TEST (BoundedDocumentTest, EscapedSurrogatePairsReadAsOneCharacterAndLoneOnesAsTheReplacement)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"(["Gtr \ud83c\udfb8 end"])", "Gtr \xf0\x9f\x8e\xb8 end" },
        { R"(["\uD83C\uDFB8"])", "\xf0\x9f\x8e\xb8" },
        { R"(["\udbff\udfff\ud800\udc00"])", "\xf4\x8f\xbf\xbf\xf0\x90\x80\x80" },
        { R"(["\ud83c"])", "\xef\xbf\xbd" },
        { R"(["\udfb8\ud83c"])", "\xef\xbf\xbd\xef\xbf\xbd" },
        { R"(["\ud83c\u0041"])", "\xef\xbf\xbd"
                                 "A" },
        { R"(["\ud83cx\udfb8"])", "\xef\xbf\xbd"
                                  "x\xef\xbf\xbd" },
        { R"(["\\ud83c\\udfb8"])", R"(\ud83c\udfb8)" },
        { R"(["\u00e9\u20ac"])", "\xc3\xa9\xe2\x82\xac" },
    };

    for (const auto& [json, expected] : cases)
    {
        const auto parsed = BoundedDocument::parseJson (juce::String (json));
        ASSERT_TRUE (parsed.isArray()) << json;
        const juce::String text = parsed[0];
        EXPECT_EQ (std::string (text.toRawUTF8()), std::string (expected)) << json;
    }

    // A name goes out through the framework's writer and comes back the same, member names included.
    const auto name = juce::String::fromUTF8 ("Gtr \xf0\x9f\x8e\xb8 end");
    auto* object = new juce::DynamicObject();
    object->setProperty ("snapshotName", name);
    object->setProperty (juce::Identifier (name), 1);
    const auto written = juce::JSON::toString (juce::var (object), true);
    ASSERT_TRUE (written.contains ("\\ud83c\\udfb8")) << written;
    const auto back = BoundedDocument::parseJson (written);
    EXPECT_EQ (back["snapshotName"].toString(), name);
    EXPECT_TRUE (back.hasProperty (juce::Identifier (name)));
}

// The framework's parser adds up integer digits in 64 bits: a number whose integer part does not fit is refused
// rather than wrapped round, as is one beyond the range of double; the ends of the 64-bit range read as written.
TEST (BoundedDocumentTest, JsonNumbersBeyondWhatReadsAsWrittenAreRefused)
{
    for (const auto* number : { "9223372036854775808", "-9223372036854775808", "18446744073709551617",
                                "99999999999999999999.5", "99999999999999999999e-10", "1e999", "-1e400" })
    {
        juce::var result;
        const auto parsed = BoundedDocument::parseJson (juce::String ("[") + number + "]", result);
        EXPECT_EQ (parsed.getErrorMessage(),
                   "\"" + juce::String (number) + "\" is beyond the numbers a document may hold");
        EXPECT_TRUE (result.isVoid()) << number;
    }

    const auto parsed = BoundedDocument::parseJson ("[9223372036854775807, -9223372036854775807, 1.5e300, 1e-400]");
    EXPECT_EQ ((juce::int64) parsed[0], std::numeric_limits<juce::int64>::max());
    EXPECT_EQ ((juce::int64) parsed[1], -std::numeric_limits<juce::int64>::max());
    EXPECT_EQ ((double) parsed[2], 1.5e300);
    EXPECT_EQ ((double) parsed[3], 0.0);
}
