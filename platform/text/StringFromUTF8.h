#pragma once

#include <juce_core/juce_core.h>

/** Text from bytes that arrived from outside, read as UTF-8. Every byte that does not belong to a well-formed
    UTF-8 sequence (and every NUL) becomes U+FFFD, so malformed input can never reach juce::String, which
    assumes well-formed UTF-8. */
juce::String StringFromUTF8 (const char* bytes, size_t size);

/** The text of a file from outside, read as StringFromUTF8 reads bytes; a UTF-8 byte-order mark is skipped. Empty
    when the file cannot be read. */
juce::String StringFromUTF8File (const juce::File& file);

/** The rest of a stream from outside, read as StringFromUTF8File reads a file. */
juce::String StringFromUTF8Stream (juce::InputStream& stream);
