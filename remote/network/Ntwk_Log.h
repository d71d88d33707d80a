#pragma once

#include <juce_core/juce_core.h>

/** Writes one printf-style line of the network log to the standard error, without a final line feed of its
    own and followed by one new-line, but only while a network log view (Ntwk_LogView) exists; otherwise the
    arguments are not even formatted. Lines are cut at 9999 bytes, and what they hold is escaped as ProgramLog
    escapes it. Callable from any thread. */
void Ntwk_Log (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
