/*
 * Splits bytes into well-formed UTF-8 sequences and bytes that belong to none.
 * WellFormedUTF8Length judges the sequence at the start of what is left; the other two functions
 * walk their input with it, the converter replacing a refused byte and going on, the check
 * stopping there. It refuses NUL, so the check lets NUL pass by itself.
 */
#include "StringFromUTF8.h"

#include <cstring>

size_t WellFormedUTF8Length (const char* bytes, size_t available)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);

    if (available == 0)
        return 0;

    if (b[0] >= 0x01 && b[0] <= 0x7f)
        return 1;

    // The bound is tested before the byte is read, so a sequence cut off by the end gives 0.
    auto isContinuation = [&] (size_t i) { return i < available && (b[i] & 0xc0) == 0x80; };

    // 0xc0 and 0xc1 are left out: they could only start overlong forms of values below 0x80.
    if (b[0] >= 0xc2 && b[0] <= 0xdf)
        return isContinuation (1) ? 2 : 0;

    if (b[0] >= 0xe0 && b[0] <= 0xef)
    {
        if (! isContinuation (1) || ! isContinuation (2))
            return 0;

        if ((b[0] == 0xe0 && b[1] < 0xa0) || (b[0] == 0xed && b[1] > 0x9f)) // overlong, surrogate
            return 0;

        return 3;
    }

    if (b[0] >= 0xf0 && b[0] <= 0xf4)
    {
        if (! isContinuation (1) || ! isContinuation (2) || ! isContinuation (3))
            return 0;

        if ((b[0] == 0xf0 && b[1] < 0x90) || (b[0] == 0xf4 && b[1] > 0x8f)) // overlong, beyond U+10FFFF
            return 0;

        return 4;
    }

    return 0;
}

juce::String StringFromUTF8 (const char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};

    std::string clean;
    clean.reserve (size);

    for (size_t i = 0; i < size;)
    {
        const auto length = WellFormedUTF8Length (bytes + i, size - i);

        if (length == 0)
        {
            // Only one byte is skipped and the next is judged afresh: e2 82 41 gives U+FFFD twice,
            // then "A".
            clean += "\xef\xbf\xbd";
            ++i;
            continue;
        }

        clean.append (bytes + i, length);
        i += length;
    }

    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

bool IsWellFormedUTF8 (const char* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto length = bytes[i] == 0 ? 1 : WellFormedUTF8Length (bytes + i, size - i);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}
