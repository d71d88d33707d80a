/*
 * Puts a header in front of outgoing messages and cuts incoming bytes back into payloads. Both
 * directions go through two integer helpers that work byte by byte, so the machine's own byte
 * order and alignment do not matter. Decoding keeps no state: it reports how far it got, and the
 * caller passes the rest again with more bytes.
 */
#include "Ntwk_FramedCodec.h"

namespace
{
juce::uint32 readUInt32 (const char* bytes, bool bigEndian)
{
    const auto* b = reinterpret_cast<const juce::uint8*> (bytes);

    if (bigEndian)
        return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3];

    return ((juce::uint32) b[3] << 24) | ((juce::uint32) b[2] << 16) | ((juce::uint32) b[1] << 8) | b[0];
}

void appendUInt32 (std::string& out, juce::uint32 value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((char) (value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}
} // namespace

std::string Ntwk_FramedCodec::encode (const void* message, size_t size, bool bigEndian)
{
    std::string framed;
    framed.reserve (8 + size);
    appendUInt32 (framed, magicNumber, bigEndian);
    appendUInt32 (framed, (juce::uint32) size, bigEndian);
    framed.append (static_cast<const char*> (message), size);
    return framed;
}

size_t Ntwk_FramedCodec::declaredSize (const char* header, bool bigEndian)
{
    const auto length = (juce::int32) readUInt32 (header + 4, bigEndian);
    return readUInt32 (header, bigEndian) == magicNumber && length > 0 ? (size_t) length : 0;
}

bool Ntwk_FramedCodec::decode (const char* data, size_t size, bool bigEndian, std::vector<juce::MemoryBlock>& messages,
                               size_t& consumed)
{
    consumed = 0;

    while (size - consumed >= 8)
    {
        const char* header = data + consumed;
        const auto magic = readUInt32 (header, bigEndian);
        // Read as signed: a size field of 0xFFFFFFFF becomes -1 and drops the header, rather than
        // counting as over the limit.
        const auto length = (juce::int32) readUInt32 (header + 4, bigEndian);

        if (magic != magicNumber || length <= 0)
        {
            consumed += 8;
            continue;
        }

        // Checked before the wait below, so that an oversized message is refused on its header
        // alone.
        if ((size_t) length > maxMessageSize)
            return false;

        if (size - consumed < 8 + (size_t) length)
            break;

        messages.emplace_back (header + 8, (size_t) length);
        consumed += 8 + (size_t) length;
    }

    return true;
}
