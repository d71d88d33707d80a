#pragma once

#include <juce_core/juce_core.h>

/** What the program makes of its arguments before anything starts: "--help" (or "-h") and "--version" answer and
    end the run, and an argument that is neither an option nor a session file is named, then ignored: the run
    never sees it. A "-test" line takes every word after it as its command and operands. Options are compared
    ignoring case, as the running program compares them. */
class CommandLineOptions
{
public:
    /** What the arguments ask of this run. */
    struct Reading
    {
        bool help = false;         ///< print the usage and end
        bool version = false;      ///< print the version and end
        juce::StringArray ignored; ///< one line per argument the program ignores, saying why
        juce::StringArray kept;    ///< the arguments the run acts on, in their order
    };

    /** Reads the arguments (without the program's own name); files are found from the working folder. */
    static Reading read (const juce::StringArray& arguments, const juce::File& workingFolder);

    /** The usage text "--help" prints, for the program started under a name: the options, the folders the program
        keeps its files in for this user, and the environment variables it reads. */
    static juce::String usage (const juce::String& programName);

    /** Answers "--help" and "--version" of a reading on the standard output (an output that cannot be written is
        named on the standard error) and names the ignored arguments on the standard error. Returns the exit status
        when the run ends here (1 when the answer could not be written), or -1 when the program should start. */
    static int answer (const juce::String& programName, const Reading& reading);
};
