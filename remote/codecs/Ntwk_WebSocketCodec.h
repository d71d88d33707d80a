#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The RFC 6455 WebSocket wire form: frames, its upgrade handshake reply and accept value. Pure functions of
    bytes. */
class Ntwk_WebSocketCodec
{
public:
    static constexpr size_t maxPayloadSize = 1 << 20; ///< largest frame payload, and largest message

    /** The frame types of the protocol. */
    enum Opcode
    {
        continuation = 0x0,
        text = 0x1,
        binary = 0x2,
        close = 0x8,
        ping = 0x9,
        pong = 0xa
    };

    /** Close codes sent when the server ends a connection itself. */
    enum CloseCode
    {
        protocolError = 1002,
        invalidText = 1007,
        messageTooBig = 1009
    };

    /** One frame as received, its payload unmasked. */
    struct Frame
    {
        int opcode = text;
        bool final = true;
        bool reservedBits = false; ///< any of RSV1-3 set: no extension is agreed, so a protocol error
        bool masked = true;        ///< a client's frames must be masked
        juce::MemoryBlock payload;
    };

    /** True for a close code a peer may send: the defined ones (1000-1003, 1007-1014) and those for libraries
        and applications (3000-4999). 1005, 1006 and 1015 only stand for a missing code and are never sent. */
    static bool isValidCloseCode (int code) noexcept;

    /** One unmasked final text frame whose payload is the message without its last byte (its NUL). */
    static std::string encode (const void* message, size_t size);

    /** One unmasked final frame of the opcode around the payload. */
    static std::string encodeFrame (int opcode, const void* payload, size_t size);

    /** A Close frame carrying the code, or no payload when code is 0. */
    static std::string encodeClose (int code);

    /** Cuts the whole frames at the front of the bytes, whatever their opcode; consumed tells how many bytes they
        took. False when a frame declares more than maxPayloadSize: the peer is to be disconnected. */
    static bool decode (const char* data, size_t size, std::vector<Frame>& frames, size_t& consumed);

    /** The accept value of a client key: base64 of SHA-1 of the key and the protocol's GUID. */
    static juce::String computeAccept (const juce::String& key);

    /** The "101 Switching Protocols" reply to a client key. */
    static std::string handshakeReply (const juce::String& key);
};
