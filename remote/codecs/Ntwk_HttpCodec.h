#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** The HTTP wire form of a raw connection: requests are read up to the end of their header, replies are one
    "200 OK" page. Pure functions of bytes, linear in the size of the header. */
class Ntwk_HttpCodec
{
public:
    static constexpr size_t maxRequestSize = 1 << 16; ///< largest request header, its terminator not counted

    /** What one request asks. */
    struct Request
    {
        juce::StringArray lines; ///< the header's non-empty lines
        bool keepAlive = false;  ///< some line is "Connection: keep-alive"
        bool upgrade = false;    ///< some line is "Upgrade: WebSocket"
        bool isGet = false;      ///< the first line is "GET" and a path
        juce::String path;       ///< the path of a GET
        juce::String method;     ///< the first word of the first line
    };

    /** How decoding ended. */
    enum Status
    {
        complete, ///< a request was read; consumed tells how many bytes its header took
        needMore, ///< the header is not complete yet
        tooLarge  ///< the header goes over maxRequestSize: answer tooLargeReply and disconnect the peer
    };

    /** Reads the request at the front of the bytes. Its header ends at a blank line or at a NUL, as raw-text
        peers end their messages. */
    static Status decode (const char* data, size_t size, Request& request, size_t& consumed);

    /** The answer to a request whose header is over maxRequestSize. */
    static const std::string tooLargeReply;

    /** The answer to a request of a method other than GET. */
    static const std::string methodNotAllowedReply;

    /** The answer to a WebSocket upgrade of a protocol version other than 13, or of none. */
    static const std::string upgradeRequiredReply;

    /** One "200 OK" reply of type text/html carrying the body. */
    static std::string encodeReply (const void* body, size_t size, bool keepAlive);

    /** The value of the last header line that starts with the name (compared with case); a line counts only
        with ": " after its first character, and the value follows the first ": ". */
    static juce::String headerValue (const juce::StringArray& lines, const char* name, bool& found);
};
