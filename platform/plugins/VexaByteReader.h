#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

/** Bounds-checked reading of binary data from outside (state chunks, program files).

    Every read fails, without moving on, when fewer bytes remain than it needs; nothing reads past the end.
*/
class VexaByteReader
{
public:
    /** Reads the given bytes, which must outlive the reader. */
    VexaByteReader (const void* data, size_t size)
        : bytes (static_cast<const uint8_t*> (data))
        , total (data == nullptr ? 0 : size)
    {
    }

    /** The bytes not read yet. */
    size_t getRemaining() const { return total - position; }

    /** Moves on by count bytes. */
    bool skip (size_t count)
    {
        if (count > getRemaining())
            return false;

        position += count;
        return true;
    }

    /** Points at the next count bytes and moves past them. */
    bool readView (size_t count, const uint8_t*& view)
    {
        if (count > getRemaining())
            return false;

        view = bytes + position;
        position += count;
        return true;
    }

    /** Reads one byte. */
    bool readByte (uint8_t& result)
    {
        const uint8_t* view = nullptr;

        if (! readView (1, view))
            return false;

        result = *view;
        return true;
    }

    /** Reads a 32-bit unsigned number, little-endian. */
    bool readLittleEndian (uint32_t& result) { return readWord (result, false); }

    /** Reads a 32-bit unsigned number, big-endian. */
    bool readBigEndian (uint32_t& result) { return readWord (result, true); }

    /** Reads a 32-bit float, little-endian. */
    bool readFloatLittleEndian (float& result) { return readFloat (result, false); }

    /** Reads a 32-bit float, big-endian. */
    bool readFloatBigEndian (float& result) { return readFloat (result, true); }

    /** Reads a text of count bytes, which must be UTF-8. */
    bool readText (size_t count, juce::String& result)
    {
        const uint8_t* view = nullptr;

        if (! readView (count, view) || ! juce::CharPointer_UTF8::isValidString ((const char*) view, (int) count))
            return false;

        result = juce::String::fromUTF8 ((const char*) view, (int) count);
        return true;
    }

    /** The text cut to at most maxBytes bytes of UTF-8, never inside a character. */
    static juce::String cutToBytes (const juce::String& text, size_t maxBytes)
    {
        auto cut = text;

        while (cut.getNumBytesAsUTF8() > maxBytes)
            cut = cut.dropLastCharacters (1);

        return cut;
    }

private:
    bool readWord (uint32_t& result, bool bigEndian)
    {
        const uint8_t* view = nullptr;

        if (! readView (4, view))
            return false;

        result = bigEndian ? juce::ByteOrder::bigEndianInt (view) : juce::ByteOrder::littleEndianInt (view);
        return true;
    }

    bool readFloat (float& result, bool bigEndian)
    {
        uint32_t word = 0;

        if (! readWord (word, bigEndian))
            return false;

        std::memcpy (&result, &word, sizeof (result));
        return true;
    }

    const uint8_t* bytes;
    size_t total;
    size_t position = 0;
};
