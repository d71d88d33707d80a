/*
 * Cuts one HTTP request off the front of a byte buffer and builds the replies. decode() looks for
 * the header's end first and parses only when it is there, so a caller can repeat it with more
 * bytes; consumed stays 0 until then.
 */
#include "Ntwk_HttpCodec.h"

#include "remote/Ntwk_StringFromUTF8.h"

namespace
{
bool anyLineEquals (const juce::StringArray& lines, const char* text)
{
    for (const auto& line : lines)
        if (line.equalsIgnoreCase (text))
            return true;

    return false;
}

// The end of a request's header: a blank line, or a NUL.
size_t findHeaderEnd (const char* data, size_t size, size_t& terminatorLength)
{
    // Returns the index of the last header line's newline. For "a\r\n\r\n" that is 2 with a
    // terminator of 3, so decode() consumes all 5 bytes.
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
        {
            terminatorLength = 1;
            return i;
        }

        if (data[i] != '\n')
            continue;

        if (i + 1 < size && data[i + 1] == '\n')
        {
            terminatorLength = 2;
            return i;
        }

        if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n')
        {
            terminatorLength = 3;
            return i;
        }
    }

    return std::string::npos;
}
} // namespace

Ntwk_HttpCodec::Status Ntwk_HttpCodec::decode (const char* data, size_t size, Request& request, size_t& consumed)
{
    size_t terminatorLength = 0;
    const auto headerEnd = findHeaderEnd (data, size, terminatorLength);
    consumed = 0;

    if (headerEnd == std::string::npos)
        return size <= maxRequestSize ? needMore : tooLarge;

    request = {};
    // Splitting at both characters leaves empty tokens between "\r" and "\n", which are removed
    // next.
    request.lines = juce::StringArray::fromTokens (Ntwk_StringFromUTF8 (data, headerEnd), "\r\n", "");
    request.lines.removeEmptyStrings (false);
    request.keepAlive = anyLineEquals (request.lines, "Connection: keep-alive");
    request.upgrade = anyLineEquals (request.lines, "Upgrade: WebSocket");
    // Bytes after the terminator are left to the caller.
    consumed = headerEnd + terminatorLength;

    // A header of blank lines alone is still complete and consumed, with isGet false.
    if (! request.lines.isEmpty())
    {
        auto tokens = juce::StringArray::fromTokens (request.lines[0], " \t\r\n", "\"");
        tokens.removeEmptyStrings (false);

        if (tokens.size() >= 2 && tokens[0] == "GET")
        {
            request.isGet = true;
            request.path = tokens[1];
        }
    }

    return complete;
}

std::string Ntwk_HttpCodec::encodeReply (const void* body, size_t size, bool keepAlive)
{
    auto header = juce::String ("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: ")
                  + juce::String ((juce::int64) size) + "\r\n";

    if (keepAlive)
        header << "Connection: keep-alive\r\n";

    header << "\r\n";

    // The byte count leaves out the terminating NUL, so the body follows the blank line directly.
    std::string reply (header.toRawUTF8(), header.getNumBytesAsUTF8());
    reply.append (static_cast<const char*> (body), size);
    return reply;
}

juce::String Ntwk_HttpCodec::headerValue (const juce::StringArray& lines, const char* name, bool& found)
{
    juce::String value;
    found = false;

    for (const auto& line : lines)
    {
        const int separator = line.indexOf (": ");

        if (separator >= 1 && line.startsWith (name))
        {
            // The search goes on, so the last matching line wins; found tells an empty value from
            // an absent one.
            value = line.substring (separator + 2);
            found = true;
        }
    }

    return value;
}
