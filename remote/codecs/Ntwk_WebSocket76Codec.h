#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The WebSocket revision 76 wire form (0x00, text, 0xFF), its upgrade handshake reply and answer. Pure
    functions of bytes. */
class Ntwk_WebSocket76Codec
{
public:
    static constexpr size_t maxFrameSize = 1 << 20; ///< largest unfinished frame kept while waiting for its end

    /** One frame whose payload is the message without its last byte (its NUL). */
    static std::string encode (const void* message, size_t size);

    /** Cuts the whole frames at the front of the bytes: bytes before a 0x00 are skipped, the payload runs to
        the next 0xFF and is handed up with one NUL appended; an empty frame hands up nothing. consumed tells
        how many bytes were used. False when an unfinished frame goes over maxFrameSize: the peer is to be
        disconnected. */
    static bool decode (const char* data, size_t size, std::vector<juce::MemoryBlock>& messages, size_t& consumed);

    /** The number of a key: its digits divided by its spaces; 0 for an unusable key. */
    static juce::uint64 keyNumber (const juce::String& key);

    /** The 16-byte answer to two key values and the 8 bytes after the request: MD5 of both key numbers
        (32-bit big-endian) and those bytes. */
    static juce::MemoryBlock computeAnswer (const juce::String& key1, const juce::String& key2, const void* key3);

    /** The "101 Switching Protocols" reply, its 16-byte answer included. */
    static std::string handshakeReply (const juce::String& origin, const juce::String& host, const juce::String& key1,
                                       const juce::String& key2, const void* key3);
};
