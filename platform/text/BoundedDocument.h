#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** The one way to parse JSON and XML that came from outside the process (network, pipe, desk, files).

    The framework's parsers recurse once per level of nesting, so a document nested deep enough exhausts the
    stack. Before any parse runs, a scan that uses no recursion measures how deeply the document nests; a
    document deeper than maxNesting is refused exactly as one that does not parse, with one "ERROR:" trace.
    XML documents whose DOCTYPE declares entities are refused too (the framework expands entities recursively),
    as are the few shapes of text the framework's XML parser never finishes reading.

    The framework pools every attribute and member name and looks each new member up among those of its object,
    so its work grows with the square of the distinct names a document uses. The same scan counts them: a
    document that uses more than maxNames distinct names, or puts more than maxNames attributes on one element,
    is refused the same way, as is one whose attribute values would cost more than maxAttributeWork to read.
*/
class BoundedDocument
{
public:
    /** Deepest nesting accepted; real documents stay far below it (a session tree is under ten levels). */
    static constexpr int maxNesting = 256;

    /** Most distinct attribute (XML) or member (JSON) names in one document, and most attributes on one XML
        element; a whole mixer tree uses a few hundred. */
    static constexpr int maxNames = 4096;

    /** The most work the XML parser may spend copying attribute values: it copies a value read so far at each
        entity reference in it, so each value costs its entity references times its length in bytes. A value of
        256 KiB may hold 4096 references; settings and sessions hold far fewer. */
    static constexpr std::int64_t maxAttributeWork = std::int64_t (1) << 30;

    /** What the scan before a parse measures. */
    struct Shape
    {
        int nesting = 0; ///< how deeply the document nests; above maxNesting when it is refused outright
        int names = 0;   ///< distinct names, or attributes of the fullest element when more; counted to maxNames + 1
        std::int64_t attributeWork = 0; ///< entity references times bytes, summed over the attribute values
        juce::String malformedNumber;   ///< JSON only: the first number that is no whole JSON number, or one too
                                        ///< large to read as written, if any
    };

    /** Parses JSON text; fails without parsing when it nests deeper than maxNesting, or when a number in it is no
        whole JSON number (NumberText): the framework's parser would read "-x" or "- 5" as a number, "01" and
        "1." too. A number beyond the range of double, or whose integer part does not fit 64 bits, is refused too:
        the parser would read it as infinity or wrap it round. A character written as a pair of escaped UTF-16
        surrogates (two "\u" escapes) is read as that one character, and an escaped surrogate without its partner as
        U+FFFD. */
    static juce::Result parseJson (const juce::String& text, juce::var& result);

    /** The value of JSON text, or a void var when it does not parse or nests too deeply. */
    static juce::var parseJson (const juce::String& text);

    /** The document element of XML text, or nullptr when it does not parse or is refused. */
    static std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);

    /** The nesting of JSON text, the distinct names of its object members (as written, escapes and all) and the
        first malformed number outside its strings. */
    static Shape jsonShape (const juce::String& text);

    /** How deeply XML text nests elements; comments, CDATA, processing instructions and the DOCTYPE do not
        count, nor do characters inside quoted attribute values. Returns a number above maxNesting when the
        DOCTYPE declares entities or the parser would never finish. */
    static int xmlNesting (const juce::String& text);

    /** The nesting of XML text (as xmlNesting), the attribute names it uses (the distinct ones, or the
        attributes of its fullest element when those are more) and the work of reading its attribute values. */
    static Shape xmlShape (const juce::String& text);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** How deeply JSON text nests arrays and objects; brackets inside strings do not count. */
    static int jsonNesting (const juce::String& text);
};
