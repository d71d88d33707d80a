#pragma once

#include <juce_core/juce_core.h>

/** Where the program's messages go. Traces and notices ("***** ...", "[Class::Method] ...") go to the standard
    output; lines that say something failed or looks wrong ("ERROR: ...", "WARNING: ...") go to the standard error,
    so a user or a script can tell them apart; debugging lines go to the standard output of Debug builds only.

    Each call writes one whole line, adds the line feed and flushes it, so lines of several threads never mix.
    Callable from any thread. */
class ProgramLog
{
public:
    /** A trace or notice, on the standard output. */
    static void trace (const juce::String& line);

    /** An error or warning, on the standard error. */
    static void error (const juce::String& line);

    /** True in a Debug build, whose debugging lines are written; callers test it before they build a line, so a
        Release build spends nothing on them. */
#if JUCE_DEBUG
    static constexpr bool writesDebugLines = true;
#else
    static constexpr bool writesDebugLines = false;
#endif

    /** A debugging line, on the standard output of a Debug build only. */
    static void debug (const juce::String& line)
    {
        if constexpr (writesDebugLines)
            trace (line);
    }
};
