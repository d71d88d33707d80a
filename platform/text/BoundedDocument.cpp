#include "BoundedDocument.h"
#include "platform/log/ProgramLog.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace
{
// False, with one trace, when the scan refuses the document.
bool accepts (const char* kind, const BoundedDocument::Shape& shape)
{
    if (shape.nesting > BoundedDocument::maxNesting)
        ProgramLog::error ("ERROR: " + juce::String (kind) + " document refused: nested deeper than "
                           + juce::String (BoundedDocument::maxNesting) + " levels");
    else if (shape.names > BoundedDocument::maxNames)
        ProgramLog::error ("ERROR: " + juce::String (kind) + " document refused: more than "
                           + juce::String (BoundedDocument::maxNames) + " names");
    else if (shape.attributeWork > BoundedDocument::maxAttributeWork)
        ProgramLog::error ("ERROR: " + juce::String (kind)
                           + " document refused: its attribute values hold too many entity references");
    else
        return true;

    return false;
}

/** The distinct names a scan meets, counted up to one past the limit; views into the scanned text. */
class NameCount
{
public:
    void add (std::string_view name)
    {
        if (! full())
            names.insert (name);
    }

    void addElement (int attributes) { fullestElement = std::max (fullestElement, attributes); }

    bool full() const { return (int) names.size() > BoundedDocument::maxNames; }

    int count() const { return std::max ((int) names.size(), fullestElement); }

private:
    std::unordered_set<std::string_view> names;
    int fullestElement = 0;
};
} // namespace

namespace
{
// Whether the framework's parser reads a number as written: a whole JSON number within the range of double whose
// integer part fits 64 bits. The parser adds up the integer digits in a 64-bit integer before it looks for a
// fraction or an exponent, so more would wrap round ("99999999999999999999" reading as a negative number).
bool isReadableJsonNumber (std::string_view text) noexcept
{
    if (! NumberText::parse (text))
        return false;

    // The parser adds up the digits without the sign, so the most negative 64-bit number is beyond it as well.
    constexpr auto most = std::numeric_limits<juce::int64>::max();
    const auto integerPart = text.substr (0, std::min (text.find_first_of (".eE"), text.size()));
    return NumberText::parseIntegerWithin (integerPart, -most, most).has_value();
}
} // namespace

int BoundedDocument::jsonNesting (const juce::String& text)
{
    return jsonShape (text).nesting;
}

BoundedDocument::Shape BoundedDocument::jsonShape (const juce::String& text)
{
    int depth = 0, deepest = 0;
    char quote = 0; // the quote of the string being read; the parser takes both kinds
    const char* stringStart = nullptr;
    NameCount names;
    juce::String malformedNumber;

    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;

        if (quote != 0)
        {
            if (c == '\\' && p[1] != 0)
            {
                ++p;
            }
            else if (c == quote)
            {
                quote = 0;
                auto* next = p + 1;

                while (*next == ' ' || *next == '\t' || *next == '\r' || *next == '\n')
                    ++next;

                // A string followed by a colon names a member.
                if (*next == ':')
                    names.add (std::string_view (stringStart, (size_t) (p - stringStart)));
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
            stringStart = p + 1;
        }
        else if (c == '[' || c == '{')
        {
            deepest = std::max (deepest, ++depth);
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
        else if ((c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) && malformedNumber.isEmpty())
        {
            // A number runs to the next character that can follow a value.
            auto* end = p;

            while (*end != 0 && std::strchr (" \t\r\n,:]}[{\"'", *end) == nullptr)
                ++end;

            if (! isReadableJsonNumber (std::string_view (p, (size_t) (end - p))))
                malformedNumber = juce::String::fromUTF8 (p, (int) (end - p));

            p = end - 1;
        }
    }

    return { deepest, names.count(), 0, malformedNumber };
}

namespace
{
bool isIdentifierChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

/** The parser asks the C library about every character; the answers for ASCII are looked up once per document
    and shared by every scan of it. */
struct AsciiAnswers
{
    AsciiAnswers()
    {
        for (juce::juce_wchar c = 0; c < 128; ++c)
        {
            whitespace[(size_t) c] = juce::CharacterFunctions::isWhitespace (c);
            identifier[(size_t) c] = isIdentifierChar (c);
        }
    }

    std::array<bool, 128> whitespace {}, identifier {};
};

/** Follows the framework's XML parser step by step without recursing, counting how deeply it would nest.
    The parser recovers from many errors and goes on reading, so the scan takes the same path it does, errors
    included; where following it exactly does not matter for nesting the scan stays on the safe side. */
class XmlNestingScan
{
public:
    XmlNestingScan (juce::String::CharPointerType text, const AsciiAnswers& answers, NameCount& nameCount,
                    std::int64_t& attributeWorkSum)
        : input (text)
        , ascii (answers)
        , names (nameCount)
        , attributeWork (attributeWorkSum)
    {
    }

    int scanDocument()
    {
        skipWhitespace();

        if (outOfData)
            return deepest;

        if (input.compareUpTo (juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0 && ! skipDoctype())
            return deepest;

        scanElements (0, false);
        return deepest;
    }

private:
    enum Start
    {
        none,   // no element: the parser hands back nothing
        closed, // an element without children, or one the parser gave up on
        opened  // an element whose children follow
    };

    bool isIdentifierAt (juce::String::CharPointerType p) const
    {
        if (const auto byte = (unsigned char) *p.getAddress(); byte < 128)
            return ascii.identifier[byte];

        const auto c = *p;
        return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    // The loops below step a local copy of the input, which the compiler can keep in a register.
    void skipIdentifier()
    {
        auto p = input;

        while (isIdentifierAt (p))
            ++p;

        input = p;
    }

    // The framework's incrementToEndOfWhitespace, with the ASCII answers looked up.
    void skipSpaces()
    {
        auto p = input;

        for (;;)
        {
            const auto byte = (unsigned char) *p.getAddress();

            if (byte < 128 ? ! ascii.whitespace[byte] : ! juce::CharacterFunctions::isWhitespace (*p))
                break;

            ++p;
        }

        input = p;
    }

    juce::juce_wchar readNextChar()
    {
        const auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    // Whitespace, comments and processing instructions, as the parser skips them between tokens.
    void skipWhitespace()
    {
        for (;;)
        {
            skipSpaces();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input != '<')
                return;

            const bool comment = input[1] == '!' && input[2] == '-' && input[3] == '-';

            if (! comment && input[1] != '?')
                return;

            input += comment ? 4 : 2;
            const auto close = input.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "?>"));

            if (close < 0)
            {
                outOfData = true;
                return;
            }

            input += close + (comment ? 3 : 2);
        }
    }

    // The DOCTYPE runs to its matching '>'; one that declares entities is refused, since the parser expands
    // them recursively.
    bool skipDoctype()
    {
        input += 9;
        const auto start = input;

        for (int open = 1; open > 0;)
        {
            const auto c = readNextChar();

            if (outOfData)
                return false;

            open += c == '<' ? 1 : c == '>' ? -1 : 0;
        }

        if (juce::String (start, input).containsIgnoreCase ("entity"))
        {
            deepest = BoundedDocument::maxNesting + 1;
            return false;
        }

        return true;
    }

    void skipQuotedString()
    {
        const auto quote = readNextChar();
        const auto start = input.getAddress();
        std::int64_t entities = 0;

        while (! outOfData)
        {
            auto p = input;

            for (auto c = *p; c != quote && c != '&' && c != 0; c = *p)
                ++p;

            input = p;
            const auto c = *input;

            if (c == quote)
            {
                attributeWork += entities * (input.getAddress() - start);
                ++input;
                return;
            }

            if (c == '&')
            {
                ++entities;
                readEntity();
            }
            else
            {
                outOfData = true;
            }
        }
    }

    // Moves past an entity; the framework hands back the name of an unknown entity as its text, so that text
    // is returned when the parser would go on to read it as elements.
    juce::String readEntity()
    {
        ++input;

        for (const char* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (known), (int) std::strlen (known)) == 0)
                return {};

        if (*input == '#')
        {
            skipCharacterReference();
            return {};
        }

        const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

        if (semicolon < 0)
        {
            outOfData = true;
            return {};
        }

        const juce::String name (input, (size_t) semicolon);
        input += semicolon + 1;
        return name.startsWithChar ('<') && name.length() > 1 ? name : juce::String();
    }

    // A character reference gives one character. The parser consumes the character that ends a bad one,
    // whatever it is, and past the end of the text when a hexadecimal one is cut short: that text is refused.
    void skipCharacterReference()
    {
        ++input;

        if (*input == 'x' || *input == 'X')
        {
            ++input;

            for (int digits = 0; *input != ';'; ++input)
            {
                if (juce::CharacterFunctions::getHexDigitValue (*input) < 0 || ++digits > 8)
                {
                    if (*input == 0)
                    {
                        deepest = BoundedDocument::maxNesting + 1;
                        outOfData = true;
                        return;
                    }

                    break;
                }
            }

            ++input;
        }
        else if (*input >= '0' && *input <= '9')
        {
            for (int digits = 0; *input != ';'; ++input)
            {
                if (*input == 0)
                    return;

                if (++digits > 12)
                    break;
            }

            ++input;
        }
    }

    Start readElementStart()
    {
        skipWhitespace();

        if (outOfData || *input != '<')
            return none;

        ++input;
        auto nameStart = input;
        skipIdentifier();

        if (input == nameStart)
        {
            skipWhitespace();
            nameStart = input;
            skipIdentifier();

            if (input == nameStart)
                return none;
        }

        for (int attributes = 0;; names.addElement (++attributes))
        {
            skipWhitespace();
            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return closed;
            }

            if (c == '>')
            {
                ++input;
                return opened;
            }

            if (! isIdentifierAt (input))
                return closed;

            const auto attributeName = input;
            skipIdentifier();
            names.add (std::string_view (attributeName.getAddress(),
                                         (size_t) (input.getAddress() - attributeName.getAddress())));
            skipWhitespace();

            if (readNextChar() != '=')
                return closed;

            skipWhitespace();

            if (*input != '"' && *input != '\'')
                return closed;

            skipQuotedString();
        }
    }

    // Reads elements as the parser does, one for the document or, for an entity's text, as many as follow.
    void scanElements (int baseDepth, bool severalElements)
    {
        do
        {
            const auto start = readElementStart();

            if (start == none)
                return;

            if (start == opened)
                enter (baseDepth);
        } while (severalElements && ! outOfData);
    }

    void open() { deepest = std::max (deepest, ++depth); }

    // The children of the element just opened, and of every element opened among them, until the parser is
    // back at baseDepth.
    void enter (int baseDepth)
    {
        open();

        while (depth > baseDepth)
        {
            if (outOfData || deepest > BoundedDocument::maxNesting || names.full())
                return;

            const auto beforeWhitespace = input;
            skipWhitespace();

            if (outOfData)
                return;

            if (*input == '<' && input[1] == '/')
            {
                const auto close = input.indexOf ((juce::juce_wchar) '>');

                if (close >= 0)
                    input += close + 1;

                --depth;
            }
            else if (*input == '<' && input.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
            {
                input += 9;
                const auto end = input.indexOf (juce::CharPointer_ASCII ("]]>"));

                if (end < 0)
                {
                    outOfData = true;
                    return;
                }

                input += end + 3;
            }
            else if (*input == '<')
            {
                const auto start = readElementStart();

                if (start == opened)
                    open();
                else if (start == none)
                    --depth;
            }
            else
            {
                // Text that starts with a processing instruction: the parser skips it, finds text, goes back to
                // read the text from the instruction's '<', stops there, and so goes round for ever.
                input = beforeWhitespace;
                readText();

                if (input == beforeWhitespace && ! outOfData)
                {
                    deepest = BoundedDocument::maxNesting + 1;
                    return;
                }
            }
        }
    }

    // Text up to the next element, skipping comments; an unknown entity whose name starts with '<' is read as
    // elements at the current depth.
    void readText()
    {
        for (;;)
        {
            const auto c = *input;

            if (c == 0)
            {
                outOfData = true;
                return;
            }

            if (c == '<')
            {
                if (input[1] != '!' || input[2] != '-' || input[3] != '-')
                    return;

                input += 4;
                const auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 3;
            }
            else if (c == '&')
            {
                const auto elements = readEntity();

                if (elements.isNotEmpty())
                {
                    // The names of the entity's elements are counted without keeping them.
                    NameCount innerNames;
                    XmlNestingScan inner (elements.getCharPointer(), ascii, innerNames, attributeWork);
                    inner.depth = inner.deepest = depth;
                    inner.scanElements (depth, true);
                    deepest = std::max (deepest, inner.deepest);
                    names.addElement (innerNames.count());
                }
            }
            else
            {
                ++input;
            }
        }
    }

    juce::String::CharPointerType input;
    bool outOfData = false;
    int depth = 0, deepest = 0;
    const AsciiAnswers& ascii;
    NameCount& names;
    std::int64_t& attributeWork;
};
} // namespace

int BoundedDocument::xmlNesting (const juce::String& text)
{
    return xmlShape (text).nesting;
}

BoundedDocument::Shape BoundedDocument::xmlShape (const juce::String& text)
{
    const AsciiAnswers answers;
    NameCount names;
    std::int64_t attributeWork = 0;
    const auto nesting = XmlNestingScan (text.getCharPointer(), answers, names, attributeWork).scanDocument();
    return { nesting, names.count(), attributeWork, {} };
}

namespace
{
// The value of four hex digits at p; -1 unless all four are hex digits (a NUL ends the text, and is none).
int fourHexDigits (const char* p)
{
    int value = 0;

    for (int i = 0; i < 4; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) p[i]);

        if (digit < 0)
            return -1;

        value = (value << 4) | digit;
    }

    return value;
}

bool isSurrogate (int unit, int first, int last)
{
    return unit >= first && unit <= last;
}

// The framework reads every "\u" escape as one character, so a character outside the Basic Multilingual
// Plane, which JSON writes as two escaped UTF-16 surrogates, would become two surrogate code points: bytes that
// are no UTF-8 in every name, file and reply made from it. Here a pair becomes the character it encodes, written
// as itself, and a surrogate without its partner becomes U+FFFD.
juce::String joinSurrogateEscapes (const juce::String& text)
{
    if (! text.contains ("\\u"))
        return text;

    const auto* p = text.toRawUTF8();
    const auto* const end = p + std::strlen (p);
    const auto* copied = p;
    juce::MemoryOutputStream joined;

    while (p < end)
    {
        if (*p != '\\')
        {
            ++p;
            continue;
        }

        const int unit = p[1] == 'u' ? fourHexDigits (p + 2) : -1;

        if (! isSurrogate (unit, 0xD800, 0xDFFF))
        {
            // The escaped character is skipped too, so an escaped backslash starts no escape.
            p += p[1] != 0 ? 2 : 1;
            continue;
        }

        joined.write (copied, (size_t) (p - copied));
        const int low = isSurrogate (unit, 0xD800, 0xDBFF) && p[6] == '\\' && p[7] == 'u' ? fourHexDigits (p + 8) : -1;

        if (isSurrogate (low, 0xDC00, 0xDFFF))
        {
            const auto character = (juce::juce_wchar) (0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            joined << juce::String::charToString (character);
            p += 12;
        }
        else
        {
            joined << "\\ufffd";
            p += 6;
        }

        copied = p;
    }

    joined.write (copied, (size_t) (end - copied));
    return joined.toUTF8();
}
} // namespace

juce::Result BoundedDocument::parseJson (const juce::String& text, juce::var& result)
{
    const auto shape = jsonShape (text);

    if (! accepts ("JSON", shape))
    {
        result = juce::var();
        return juce::Result::fail ("nested too deeply or too many names");
    }

    if (shape.malformedNumber.isNotEmpty())
    {
        result = juce::var();
        const auto& number = shape.malformedNumber;
        return juce::Result::fail (NumberText::isNumber (number.toStdString())
                                       ? "\"" + number + "\" is beyond the numbers a document may hold"
                                       : NumberText::refusal (number));
    }

    return juce::JSON::parse (joinSurrogateEscapes (text), result);
}

juce::var BoundedDocument::parseJson (const juce::String& text)
{
    juce::var result;
    return parseJson (text, result).wasOk() ? result : juce::var();
}

std::unique_ptr<juce::XmlElement> BoundedDocument::parseXml (const juce::String& text)
{
    if (! accepts ("XML", xmlShape (text)))
        return nullptr;

    // A document made from text alone has no source for external entities, so it never pulls in a file.
    return juce::XmlDocument (text).getDocumentElement();
}
