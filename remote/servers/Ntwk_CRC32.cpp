/*
 * Hands the bytes to zlib's crc32_z, whose length is a size_t.
 */
#include "Ntwk_CRC32.h"

#include <zlib.h>

juce::uint32 Ntwk_CRC32 (const void* data, size_t size)
{
    return (juce::uint32) crc32_z (0, static_cast<const Bytef*> (data), size);
}
