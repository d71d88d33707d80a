#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Where the program's messages go. Traces and notices ("***** ...", "[Class::Method] ...") go to the standard
    output; lines that say something failed or looks wrong ("ERROR: ...", "WARNING: ...") go to the standard error,
    so a user or a script can tell them apart; debugging lines go to the standard output of Debug builds only.

    Each call writes one whole line, adds the line feed and flushes it, so lines of several threads never mix. What
    a line holds is written as escaped describes, so text from outside (a peer's command, a name) can neither end
    the line early nor write a line of its own. Callable from any thread. */
class ProgramLog
{
public:
    /** A trace or notice, on the standard output. */
    static void trace (const juce::String& line);

    /** An error or warning, on the standard error. */
    static void error (const juce::String& line);

    /** An error or warning given as bytes, which need not be well-formed UTF-8, on the standard error. */
    static void error (const char* line, size_t size);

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

    /** The bytes of a line as the log writes them: a backslash doubled; line feed, carriage return and tab as \n,
        \r and \t; the other control characters as \xHH (C1 ones as \u0080 to \u009F); and each byte that belongs
        to no well-formed UTF-8 sequence as \xHH. */
    static std::string escaped (const char* line, size_t size);
};
