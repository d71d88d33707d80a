/*
 * Builds frames to send, cuts received bytes into frames and makes the reply that opens the
 * connection. The encoding methods share one frame builder, which marks each frame as final and
 * leaves it unmasked. Decoding only takes frames apart: judging opcodes, masking and reserved bits
 * and joining fragments is left to the caller, who must also keep the bytes after the consumed
 * ones and pass them again with more. Nothing is stored between calls.
 */
#include "Ntwk_WebSocketCodec.h"

#include <libwebsockets.h>

#include <cstring>

std::string Ntwk_WebSocketCodec::encode (const void* message, size_t size)
{
    return encodeFrame (text, message, size > 0 ? size - 1 : 0);
}

std::string Ntwk_WebSocketCodec::encodeFrame (int opcode, const void* payload, size_t size)
{
    std::string frame;
    // The longest header is 10 bytes: two fixed ones and a 64-bit length.
    frame.reserve (size + 10);
    frame.push_back ((char) (0x80 | (opcode & 0x0f)));

    // 126 and 127 in the length byte announce a longer length field, so 125 is the largest size it
    // can hold itself. A size of 300 is written as 126, 01, 2c.
    if (size <= 125)
    {
        frame.push_back ((char) size);
    }
    else if (size <= 65535)
    {
        frame.push_back ((char) 126);
        frame.push_back ((char) (size >> 8));
        frame.push_back ((char) size);
    }
    else
    {
        frame.push_back ((char) 127);

        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back ((char) ((juce::uint64) size >> shift));
    }

    frame.append (static_cast<const char*> (payload), size);
    return frame;
}

std::string Ntwk_WebSocketCodec::encodeClose (int code)
{
    // 1000 is 0x03e8 and goes out as 03 e8, high byte first.
    const char payload[2] = { (char) (code >> 8), (char) code };
    return encodeFrame (close, payload, code != 0 ? 2 : 0);
}

bool Ntwk_WebSocketCodec::decode (const char* data, size_t size, std::vector<Frame>& frames, size_t& consumed)
{
    consumed = 0;

    while (size - consumed >= 2)
    {
        // The bytes must be unsigned: a negative char would spoil the lengths put together below.
        const auto* frame = reinterpret_cast<const juce::uint8*> (data + consumed);
        const size_t available = size - consumed;
        const bool masked = (frame[1] & 0x80) != 0;
        juce::uint64 length = frame[1] & 0x7f;
        size_t header = 2;

        if (length == 126)
        {
            if (available < 4)
                break;

            length = ((juce::uint64) frame[2] << 8) | frame[3];
            header = 4;
        }
        else if (length == 127)
        {
            if (available < 10)
                break;

            length = 0;

            for (int i = 0; i < 8; ++i)
                length = (length << 8) | frame[2 + i];

            header = 10;
        }

        // Tested before the payload has arrived, so an oversized frame is refused from its header
        // alone and header + length cannot overflow. Frames cut earlier in this call stay in the
        // list.
        if (length > maxPayloadSize)
            return false;

        const size_t maskOffset = header;

        if (masked)
            header += 4;

        // consumed still points at this frame's first byte, so the next call reads its header
        // again.
        if (available < header + length)
            break;

        Frame decoded;
        decoded.masked = masked;
        decoded.opcode = frame[0] & 0x0f;
        decoded.final = (frame[0] & 0x80) != 0;
        decoded.reservedBits = (frame[0] & 0x70) != 0;
        decoded.payload.setSize ((size_t) length);
        auto* bytes = static_cast<juce::uint8*> (decoded.payload.getData());

        if (length > 0)
            std::memcpy (bytes, frame + header, (size_t) length);

        // The four mask bytes repeat over the payload: byte 5 is XORed with mask byte 1.
        if (masked)
            for (size_t i = 0; i < (size_t) length; ++i)
                bytes[i] ^= frame[maskOffset + (i & 3)];

        frames.push_back (std::move (decoded));
        consumed += header + (size_t) length;
    }

    return true;
}

bool Ntwk_WebSocketCodec::isValidCloseCode (int code) noexcept
{
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

juce::String Ntwk_WebSocketCodec::computeAccept (const juce::String& key)
{
    static const char* const guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    const auto text = (key + guid).toStdString();
    unsigned char digest[20];
    lws_SHA1 (reinterpret_cast<const unsigned char*> (text.data()), text.size(), digest);

    // The 20-byte digest becomes 28 characters, which fit here with their NUL.
    char encoded[64] = {};
    lws_b64_encode_string (reinterpret_cast<const char*> (digest), (int) sizeof (digest), encoded,
                           (int) sizeof (encoded));
    return juce::String (encoded);
}

std::string Ntwk_WebSocketCodec::handshakeReply (const juce::String& key)
{
    // The reply agrees to no extension or subprotocol; frames may follow right after its blank
    // line.
    const auto reply = "HTTP/1.1 101 Switching Protocols\r\n"
                       "Upgrade: websocket\r\n"
                       "Connection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: "
                       + computeAccept (key) + "\r\n\r\n";
    return std::string (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
}
