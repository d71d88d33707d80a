#pragma once

#include <juce_core/juce_core.h>

/** The zlib CRC-32 (start value 0) of a byte range: the checksum of the desk transfers. */
juce::uint32 Ntwk_CRC32 (const void* data, size_t size);
