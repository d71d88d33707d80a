/*
 * Builds and cuts WebSocket frames and makes the reply that upgrades an HTTP connection. Messages
 * end in a NUL that never travels: encode drops the last byte and decode adds one. Nothing is kept
 * between calls, so the caller of decode must drop the consumed bytes and pass the rest again
 * together with what arrives next.
 */
#include "Ntwk_WebSocketCodec.h"

#include <libwebsockets.h>

#include <cstring>

std::string Ntwk_WebSocketCodec::encode (const void* message, size_t size)
{
    // The last byte is dropped unseen, so size must count the NUL; a size of 0 gives a frame with
    // an empty payload.
    const size_t text = size > 0 ? size - 1 : 0;
    std::string frame;
    frame.reserve (text + 10);
    frame.push_back ((char) 0x81);

    if (text <= 125)
    {
        frame.push_back ((char) text);
    }
    else if (text <= 65535)
    {
        // Lengths from 126 to 65535 follow the marker 126 as two bytes, high byte first: a text of
        // 300 bytes gives 126, 1, 44.
        frame.push_back ((char) 126);
        frame.push_back ((char) (text >> 8));
        frame.push_back ((char) text);
    }
    else
    {
        frame.push_back ((char) 127);

        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back ((char) ((juce::uint64) text >> shift));
    }

    frame.append (static_cast<const char*> (message), text);
    return frame;
}

bool Ntwk_WebSocketCodec::decode (const char* data, size_t size, std::vector<juce::MemoryBlock>& messages,
                                  size_t& consumed)
{
    consumed = 0;

    while (size - consumed >= 2)
    {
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

        // Tested before the payload is waited for, so an oversized frame is refused from its
        // header alone and the sums below cannot overflow. Frames cut earlier in the call stay in
        // messages and consumed.
        if (length > maxPayloadSize)
            return false;

        const size_t maskOffset = header;

        if (masked)
            header += 4;

        // An unfinished frame is not consumed, and the result is still true: it only needs more
        // bytes.
        if (available < header + length)
            break;

        juce::MemoryBlock payload ((size_t) length + 1, true); // its last byte is the NUL
        auto* bytes = static_cast<juce::uint8*> (payload.getData());
        std::memcpy (bytes, frame + header, (size_t) length);

        // The four key bytes repeat over the payload, so payload byte 5 is combined with key byte
        // 1.
        if (masked)
            for (size_t i = 0; i < (size_t) length; ++i)
                bytes[i] ^= frame[maskOffset + (i & 3)];

        messages.push_back (std::move (payload));
        consumed += header + (size_t) length;
    }

    return true;
}

juce::String Ntwk_WebSocketCodec::computeAccept (const juce::String& key)
{
    static const char* const guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    const auto text = (key + guid).toStdString();
    unsigned char digest[20];
    lws_SHA1 (reinterpret_cast<const unsigned char*> (text.data()), text.size(), digest);

    // The 20 digest bytes become 28 characters, which fit here with their NUL.
    char encoded[64] = {};
    lws_b64_encode_string (reinterpret_cast<const char*> (digest), (int) sizeof (digest), encoded,
                           (int) sizeof (encoded));
    return juce::String (encoded);
}

std::string Ntwk_WebSocketCodec::handshakeReply (const juce::String& key)
{
    const auto reply = "HTTP/1.1 101 Switching Protocols\r\n"
                       "Upgrade: websocket\r\n"
                       "Connection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: "
                       + computeAccept (key) + "\r\n\r\n";
    return std::string (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
}
