/*
 * Turns messages into frames and received bytes back into messages, and answers the upgrade
 * request that opens such a connection. No state is kept between calls: decoding reports how many
 * bytes it used, and the caller has to keep the rest and pass it again with the bytes that follow.
 * The reply is built in a chain, from key numbers to MD5 answer to the header text it follows.
 */
#include "Ntwk_WebSocket76Codec.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstdio>
#include <cstring>

std::string Ntwk_WebSocket76Codec::encode (const void* message, size_t size)
{
    std::string frame;
    // The dropped last byte makes room for one of the two markers: a message of size 3 gives a
    // frame of 4 bytes.
    frame.reserve (size + 1);
    frame.push_back ((char) 0x00);
    frame.append (static_cast<const char*> (message), size > 0 ? size - 1 : 0);
    frame.push_back ((char) 0xff);
    return frame;
}

bool Ntwk_WebSocket76Codec::decode (const char* data, size_t size, std::vector<juce::MemoryBlock>& messages,
                                    size_t& consumed)
{
    consumed = 0;

    while (consumed < size)
    {
        const auto* start = static_cast<const char*> (std::memchr (data + consumed, 0x00, size - consumed));

        if (start == nullptr)
        {
            consumed = size;
            break;
        }

        // Skipped bytes count as used even when the frame is unfinished, so the bytes the caller
        // keeps begin at the 0x00.
        consumed = (size_t) (start - data);
        const size_t remaining = size - consumed;
        const auto* end = static_cast<const char*> (std::memchr (start + 1, 0xff, remaining - 1));

        if (end == nullptr)
            return remaining <= maxFrameSize;

        const auto length = (size_t) (end - start - 1);

        if (length > 0)
        {
            juce::MemoryBlock message (start + 1, length);
            message.append ("", 1);
            messages.push_back (std::move (message));
        }

        // Both markers count: 00 61 62 ff has length 2 and uses 4 bytes.
        consumed += length + 2;
    }

    return true;
}

juce::uint64 Ntwk_WebSocket76Codec::keyNumber (const juce::String& key)
{
    juce::uint64 number = 0;
    int digits = 0, spaces = 0;

    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            // Nineteen digits stay below 2^64, so the number cannot overflow; a twentieth makes
            // the key unusable.
            if (++digits > 19)
                return 0;

            number = number * 10 + (juce::uint64) (*p - '0');
        }
        else if (*p == ' ')
        {
            ++spaces;
        }
    }

    if (digits == 0 || spaces == 0)
        return 0;

    // "1 2 4" gives 124 / 2 = 62, while "1 2 3" leaves a remainder of 1 and gives 0.
    if (number % (juce::uint64) spaces != 0)
    {
        std::fprintf (stderr, "nonzero handshake remainder\n");
        return 0;
    }

    return number / (juce::uint64) spaces;
}

juce::MemoryBlock Ntwk_WebSocket76Codec::computeAnswer (const juce::String& key1, const juce::String& key2,
                                                        const void* key3)
{
    std::string challenge;

    // High byte first, key1 before key2: 62 becomes 00 00 00 3e.
    for (const auto number : { (juce::uint32) keyNumber (key1), (juce::uint32) keyNumber (key2) })
        for (int shift = 24; shift >= 0; shift -= 8)
            challenge.push_back ((char) (number >> shift));

    // key3 must point to at least 8 readable bytes.
    challenge.append (static_cast<const char*> (key3), 8);
    return juce::MD5 (challenge.data(), challenge.size()).getRawChecksumData();
}

std::string Ntwk_WebSocket76Codec::handshakeReply (const juce::String& origin, const juce::String& host,
                                                   const juce::String& key1, const juce::String& key2, const void* key3)
{
    const auto reply = juce::String ("HTTP/1.1 101 Switching Protocols\r\n"
                                     "Upgrade: websocket\r\n"
                                     "Connection: Upgrade\r\n")
                       + "Sec-WebSocket-Origin: " + origin + "\r\n" + "Sec-WebSocket-Location: ws://" + host
                       + "/\r\n\r\n";
    // The answer is raw bytes, which may hold zeros or invalid UTF-8, so it joins a std::string
    // and not the juce::String.
    std::string bytes (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
    const auto answer = computeAnswer (key1, key2, key3);
    bytes.append (static_cast<const char*> (answer.getData()), answer.getSize());
    return bytes;
}
