#pragma once

#include <juce_core/juce_core.h>

/** Text from bytes that arrived from outside, read as UTF-8. Every byte that does not belong to a well-formed
    UTF-8 sequence (and every NUL) becomes U+FFFD, so malformed input can never reach juce::String, which
    assumes well-formed UTF-8. */
juce::String StringFromUTF8 (const char* bytes, size_t size);

/** The length (1 to 4) of the well-formed UTF-8 sequence the bytes start with; 0 when they start with a NUL or
    with bytes of no such sequence. */
size_t WellFormedUTF8Length (const char* bytes, size_t size);

/** True when the bytes are well-formed UTF-8 throughout (NUL included): no stray or missing continuation bytes,
    no overlong forms, no surrogates, nothing beyond U+10FFFF. */
bool IsWellFormedUTF8 (const char* bytes, size_t size);
