#pragma once

#include <juce_core/juce_core.h>

/** What the program makes of its arguments before anything starts: "--help" (or "-h") and "--version" answer and
    end the run, and an argument that is neither an option nor a session file is named, then ignored. A "-test"
    line takes every word after it as its command and operands. Options are compared ignoring case, as the running
    program compares them. */
class CommandLineOptions
{
public:
    /** What the arguments ask of this run. */
    struct Reading
    {
        bool help = false;         ///< print the usage and end
        bool version = false;      ///< print the version and end
        juce::StringArray ignored; ///< one line per argument the program ignores, saying why
    };

    /** Reads the arguments (without the program's own name); files are found from the working folder. */
    static Reading read (const juce::StringArray& arguments, const juce::File& workingFolder);

    /** The usage text "--help" prints. */
    static juce::String usage();

    /** Answers "--help" and "--version" on the standard output and names ignored arguments on the standard error.
        Returns the exit status when the run ends here, or -1 when the program should start. */
    static int answer (const juce::StringArray& arguments);
};
