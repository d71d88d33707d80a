#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The raw text wire form: each message is UTF-8 text ended by one NUL byte, which belongs to the message.
    A raw connection also recognises HTTP requests, so decoding stops where one starts. Pure functions of
    bytes. */
class Ntwk_RawTextCodec
{
public:
    static constexpr size_t maxMessageSize = 1 << 20; ///< largest message, its NUL included

    /** How decoding stopped. */
    enum Status
    {
        needMore,    ///< every whole message was taken; the rest (if any) is an unfinished message
        httpRequest, ///< an HTTP request starts where decoding stopped
        tooLarge     ///< a message is over maxMessageSize: the peer is to be disconnected
    };

    /** The message as it goes on the wire: unchanged, its NUL included. */
    static std::string encode (const void* message, size_t size);

    /** Cuts the whole messages at the front of the bytes into messages, each up to and including its NUL, and
        tells in consumed how many bytes they took. Stops before a message that starts with an HTTP method and a
        space ("GET ", "POST "...: an HTTP request), and waits for more bytes while the start could still become
        one. */
    static Status decode (const char* data, size_t size, std::vector<juce::MemoryBlock>& messages, size_t& consumed);
};
