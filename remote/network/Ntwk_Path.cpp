/*
 * Splits a path text into an address and decoded name and value lists, and joins them back into
 * text. The constructor cuts the query at "&" and "=" first and passes each piece through
 * decode(), so an escaped separator inside a value never splits it. toString() sends names and
 * values through encode(), which undoes that step. Both lists grow together, so one index serves a
 * name and its value.
 */
#include "Ntwk_Path.h"

#include "platform/text/StringFromUTF8.h"

namespace
{
int hexDigitValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "+" becomes a space, then every "%" with two hex digits becomes that byte of the UTF-8 text.
juce::String decode (const juce::String& text)
{
    const std::string bytes = text.replaceCharacter ('+', ' ').toStdString();
    std::string decoded;
    decoded.reserve (bytes.size());

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Both digits must lie inside the text: "%41" becomes "A", while a cut-off "%4" or a
        // malformed "%zz" is kept as it stands.
        if (bytes[i] == '%' && i + 2 < bytes.size())
        {
            const int high = hexDigitValue (bytes[i + 1]);
            const int low = hexDigitValue (bytes[i + 2]);

            if (high >= 0 && low >= 0)
            {
                decoded.push_back ((char) (high * 16 + low));
                i += 2;
                continue;
            }
        }

        decoded.push_back (bytes[i]);
    }

    return StringFromUTF8 (decoded.data(), decoded.size());
}

juce::String encode (const juce::String& text)
{
    // Works on UTF-8 bytes, so "é" becomes "%c3%a9". A space becomes "%20" and a plus "%2b", which
    // keeps the plus from being read back as a space.
    static const char* const hex = "0123456789abcdef";
    const std::string bytes = text.toStdString();
    std::string encoded;

    for (const char c : bytes)
    {
        // Unsigned, because a negative char would give a negative index into the digit table.
        const auto byte = (unsigned char) c;

        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || std::strchr ("_-.*!'()", (int) byte) != nullptr)
        {
            encoded.push_back (c);
        }
        else
        {
            encoded.push_back ('%');
            encoded.push_back (hex[byte >> 4]);
            encoded.push_back (hex[byte & 15]);
        }
    }

    return juce::String (encoded);
}
} // namespace

Ntwk_Path::Ntwk_Path (const juce::String& text)
{
    const int question = text.indexOfChar ('?');

    if (question < 0)
    {
        address = text;
        return;
    }

    address = text.substring (0, question);

    auto query = text.getCharPointer() + question + 1;

    while (! query.isEmpty() && names.size() < maxParameters)
    {
        const auto end = query.indexOf ((juce::juce_wchar) '&');
        const juce::String item (query, end >= 0 ? (size_t) end : query.length());
        query += end >= 0 ? end + 1 : (int) query.length();
        const int equals = item.indexOfChar ('=');

        // Covers both no "=" (-1) and an empty name (0). From "a=1&b&=2&c=x=y" only a with "1" and
        // c with "x=y" remain, since the first "=" splits.
        if (equals < 1)
            continue;

        names.add (decode (item.substring (0, equals)));
        values.add (decode (item.substring (equals + 1)));
    }
}

Ntwk_Path::Ntwk_Path (const char* text)
    : Ntwk_Path (juce::String::fromUTF8 (text))
{
}

juce::String Ntwk_Path::getParameter (const juce::String& name) const
{
    const int index = names.indexOf (name);
    return index >= 0 ? values[index] : juce::String();
}

Ntwk_Path Ntwk_Path::withParameter (const juce::String& name, const juce::String& value) const
{
    // An existing name is not replaced: the new pair goes last, and getParameter() still returns
    // the earlier value.
    auto copy = *this;
    copy.names.add (name);
    copy.values.add (value);
    return copy;
}

juce::String Ntwk_Path::toString() const
{
    // Without parameters no "?" is written, so "a?" reads and writes back as "a".
    if (names.isEmpty())
        return address;

    juce::StringArray items;

    for (int i = 0; i < names.size(); ++i)
        items.add (encode (names[i]) + "=" + encode (values[i]));

    return address + "?" + items.joinIntoString ("&");
}

bool Ntwk_Path::operator== (const Ntwk_Path& other) const
{
    // Compares decoded text, so "a?x=%41" equals "a?x=A"; the same parameters in another order are
    // unequal.
    return address == other.address && names == other.names && values == other.values;
}
