/*
 * Reads one request header from the front of a buffer and builds the replies a connection sends
 * back. Decoding first finds where the header ends within a bounded scan, then splits it into
 * lines and takes the method and path from the first of them. The request is filled in and bytes
 * are consumed only when the header is whole, so a caller can try again from the same place.
 * Header values are looked up afterwards in the lines kept in the request.
 */
#include "Ntwk_HttpCodec.h"

#include "platform/text/StringFromUTF8.h"

#include <algorithm>
#include <string_view>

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

        // With "\r\n" line ends the match starts at the first '\n': "GET / HTTP/1.1\r\n\r\n" gives
        // 15 with a terminator of 3, so 18 bytes are consumed and the '\r' at 14 is left for
        // splitLines to drop.
        if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n')
        {
            terminatorLength = 3;
            return i;
        }
    }

    return std::string::npos;
}

// The non-empty lines of the header, in one pass.
juce::StringArray splitLines (std::string_view header)
{
    juce::StringArray lines;

    while (! header.empty())
    {
        const auto end = std::min (header.size(), header.find_first_of ("\r\n"));

        // The gap between '\r' and '\n' comes out as an empty piece and is skipped here.
        if (end > 0)
            lines.add (StringFromUTF8 (header.data(), end));

        header.remove_prefix (std::min (header.size(), end + 1));
    }

    return lines;
}

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next blank-separated word, a quoted part (quotes kept) counting as one with what touches it.
std::string_view nextWord (std::string_view& text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);

    bool quoted = false;
    size_t end = 0;

    // A blank ends the word only outside quotes; an unclosed quote runs to the end of the text,
    // which decode has cut to one line.
    for (; end < text.size() && (quoted || ! isBlank (text[end])); ++end)
        if (text[end] == '"')
            quoted = ! quoted;

    const auto word = text.substr (0, end);
    text.remove_prefix (end);
    return word;
}
} // namespace

const std::string Ntwk_HttpCodec::tooLargeReply =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

const std::string Ntwk_HttpCodec::methodNotAllowedReply =
    "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

const std::string Ntwk_HttpCodec::upgradeRequiredReply =
    "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

Ntwk_HttpCodec::Status Ntwk_HttpCodec::decode (const char* data, size_t size, Request& request, size_t& consumed)
{
    // A terminator may start at maxRequestSize and is at most 3 bytes long.
    constexpr size_t scanLimit = maxRequestSize + 3;
    size_t terminatorLength = 0;
    const auto headerEnd = findHeaderEnd (data, std::min (size, scanLimit), terminatorLength);
    consumed = 0;

    // Below 65539 bytes a terminator that starts at 65536 may still be incomplete, so only from
    // there on is the missing end a refusal.
    if (headerEnd == std::string::npos)
        return size < scanLimit ? needMore : tooLarge;

    if (headerEnd > maxRequestSize)
        return tooLarge;

    const std::string_view header (data, headerEnd);
    request = {};
    request.lines = splitLines (header);
    request.keepAlive = anyLineEquals (request.lines, "Connection: keep-alive");
    request.upgrade = anyLineEquals (request.lines, "Upgrade: WebSocket");
    consumed = headerEnd + terminatorLength;

    // Line breaks before the request line are skipped; the min turns npos, for a header of nothing
    // else, into an empty line.
    auto firstLine = header.substr (std::min (header.size(), header.find_first_not_of ("\r\n")));
    firstLine = firstLine.substr (0, firstLine.find_first_of ("\r\n"));
    const auto method = nextWord (firstLine);
    const auto path = nextWord (firstLine);
    request.method = StringFromUTF8 (method.data(), method.size());

    if (method == "GET" && ! path.empty())
    {
        request.isGet = true;
        request.path = StringFromUTF8 (path.data(), path.size());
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

        // The callers' names end in a colon, so that "Sec-WebSocket-Key:" does not match a
        // "Sec-WebSocket-Key1: " line.
        if (separator >= 1 && line.startsWith (name))
        {
            value = line.substring (separator + 2);
            found = true;
        }
    }

    return value;
}
