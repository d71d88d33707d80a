#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The framed wire form: an 8-byte header (magic number, then the payload size as a signed 32-bit number, both
    little-endian or both big-endian) before each message's bytes. Pure functions of bytes. */
class Ntwk_FramedCodec
{
public:
    static constexpr juce::uint32 magicNumber = 0xF2B49E2C; ///< first field of every header
    static constexpr size_t maxMessageSize = 64 << 20;      ///< largest payload a peer may declare

    /** The message with its header in front. */
    static std::string encode (const void* message, size_t size, bool bigEndian);

    /** Cuts the whole messages at the front of the bytes into messages and tells in consumed how many bytes
        they took; the rest waits for more. A header without the magic number is dropped on its own, and one
        declaring a size of zero or less delivers nothing. False when a header declares more than
        maxMessageSize: the peer is to be disconnected. */
    static bool decode (const char* data, size_t size, bool bigEndian, std::vector<juce::MemoryBlock>& messages,
                        size_t& consumed);

    /** The payload size the 8-byte header declares; 0 for a header that delivers nothing (no magic number, or a
        size of zero or less). */
    static size_t declaredSize (const char* header, bool bigEndian);
};
