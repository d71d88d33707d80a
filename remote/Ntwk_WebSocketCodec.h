#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The RFC 6455 WebSocket wire form: text frames, its upgrade handshake reply and accept value. Pure functions
    of bytes. */
class Ntwk_WebSocketCodec
{
public:
    static constexpr size_t maxPayloadSize = 1 << 20; ///< largest frame payload

    /** One unmasked final text frame whose payload is the message without its last byte (its NUL). */
    static std::string encode (const void* message, size_t size);

    /** Cuts the whole frames at the front of the bytes and hands up each payload, unmasked, with one NUL
        appended; consumed tells how many bytes the frames took. The first byte of a frame (opcode and flags) is
        not examined. False when a frame declares more than maxPayloadSize: the peer is to be disconnected. */
    static bool decode (const char* data, size_t size, std::vector<juce::MemoryBlock>& messages, size_t& consumed);

    /** The accept value of a client key: base64 of SHA-1 of the key and the protocol's GUID. */
    static juce::String computeAccept (const juce::String& key);

    /** The "101 Switching Protocols" reply to a client key. */
    static std::string handshakeReply (const juce::String& key);
};
