#pragma once

#include <juce_core/juce_core.h>

/** Starts another program from an argument list, never through a shell.

    The first argument names the program: a path, or a bare name looked up on PATH. The new program runs in a
    session of its own and is reaped when it ends.
*/
class ProgramLauncher
{
public:
    /** Starts the program; true once it is running (false when it could not be executed). */
    static bool launch (const juce::StringArray& arguments);
};
