#include "Ntwk_UpdateWriter.h"

#include "remote/network/Ntwk_Command.h"

#include "platform/text/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
void append (std::string& out, const char* text)
{
    out.append (text, std::strlen (text));
}

// The JSON text of the command writer, for what this writer leaves to it.
void appendGeneral (std::string& out, const juce::var& value)
{
    const auto text = JsonText (value);
    out.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The number of decimal places juce::JSON gives a double of this magnitude, written as "%.*f" with the zeros at
// its end cut down to one.
int decimalPlaces (double magnitude) noexcept
{
    if (magnitude < 1.0)
    {
        if (magnitude >= 1.0e-3)
            return magnitude >= 1.0e-1 ? 16 : magnitude >= 1.0e-2 ? 17 : 18;

        return magnitude >= 1.0e-4 ? 19 : 20;
    }

    if (magnitude < 1.0e3)
        return magnitude < 1.0e1 ? 15 : magnitude < 1.0e2 ? 14 : 13;

    return magnitude < 1.0e4 ? 12 : magnitude < 1.0e5 ? 11 : 10;
}
} // namespace

bool Ntwk_UpdateWriter::isPlainText (const char* text, size_t size) noexcept
{
    for (size_t i = 0; i < size; ++i)
    {
        const auto c = (unsigned char) text[i];

        if (c < 32 || c >= 127 || c == '"' || c == '\\')
            return false;
    }

    return true;
}

void Ntwk_UpdateWriter::appendDouble (std::string& out, double number)
{
    const auto magnitude = std::abs (number);

    // Very large and very small numbers take the exponent form, rare enough to leave to the framework.
    if (! std::isfinite (number) || magnitude >= 1.0e6 || magnitude <= 1.0e-5)
    {
        appendGeneral (out, number);
        return;
    }

    // Written as the framework's fixed form, whatever the process's locale.
    char text[64];
    const bool whole = (double) (int) number == number;
    const auto* end = std::to_chars (text, text + sizeof (text), number, std::chars_format::fixed,
                                     whole ? 1 : decimalPlaces (magnitude))
                          .ptr;

    while (! whole && end - text > 2 && end[-1] == '0' && end[-2] != '.')
        --end;

    out.append (text, (size_t) (end - text));
}

void Ntwk_UpdateWriter::appendValue (std::string& out, const juce::var& value)
{
    if (value.isDouble())
    {
        appendDouble (out, (double) value);
    }
    else if (value.isInt())
    {
        char text[16];
        out.append (text, (size_t) (std::to_chars (text, text + sizeof (text), (int) value).ptr - text));
    }
    else if (value.isBool())
    {
        append (out, (bool) value ? "true" : "false");
    }
    else if (value.isString())
    {
        const auto& text = value.toString();
        const auto* bytes = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();

        if (! isPlainText (bytes, size))
        {
            appendGeneral (out, value);
            return;
        }

        out.push_back ('"');
        out.append (bytes, size);
        out.push_back ('"');
    }
    else
    {
        appendGeneral (out, value);
    }
}

void Ntwk_UpdateWriter::writeMessage (std::string& out, const char* path, size_t pathSize, const juce::var& value)
{
    out.clear();

    // A query, a trailing "/", text JSON escapes and values of other kinds are written by the command writer,
    // which knows those forms.
    const bool plainPath = isPlainText (path, pathSize) && std::memchr (path, '?', pathSize) == nullptr
                           && ! (pathSize >= 2 && path[pathSize - 1] == '/');

    if (! plainPath || ! (value.isDouble() || value.isInt() || value.isBool() || value.isString()))
    {
        Ntwk_Command_Update update (Ntwk_Path (juce::String::fromUTF8 (path, (int) pathSize)), value);
        const auto& wire = update.serialise();
        out.append (static_cast<const char*> (wire.getData()), wire.getSize());
        return;
    }

    append (out, "{\"path\": \"");
    out.append (path, pathSize);
    append (out, "\", \"data\": ");
    appendValue (out, value);
    out.push_back ('}');
    out.push_back ('\0');
}
