#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** What the program makes of its arguments before anything starts: "--help" (or "-h") and "--version" answer and
    end the run, and an argument that is neither an option nor a session file is named, then ignored: the run
    never sees it. A "-test" line takes every word after it as its command and operands; one whose command is no
    test command is refused before anything starts. Options are compared ignoring case, as the running program
    compares them.

    The arguments stay a list from here on: a session file is kept as its full path, found from the launching
    folder, so neither a later split nor another working folder can make it name another file.
*/
class CommandLineOptions
{
public:
    /** What the arguments ask of this run. */
    struct Reading
    {
        bool help = false;                ///< print the usage and end
        bool version = false;             ///< print the version and end
        std::vector<std::string> ignored; ///< one line per argument the program ignores, saying why (bytes: a name
                                          ///< that is not UTF-8 is quoted as it came)
        juce::StringArray kept;           ///< the arguments the run acts on, in their order
        juce::String refused;             ///< the error that ends the run with status 1 before it starts, if any
    };

    /** Reads the arguments (without the program's own name) as the program receives them, bytes that need not be
        UTF-8; files are found from the working folder. */
    static Reading read (const std::vector<std::string>& arguments, const juce::File& workingFolder);

    /** The same, for arguments that are text. */
    static Reading read (const juce::StringArray& arguments, const juce::File& workingFolder);

    /** The usage text "--help" prints, for the program started under a name: the options, the folders the program
        keeps its files in for this user, and the environment variables it reads. Creates no folder. */
    static juce::String usage (const juce::String& programName);

    /** Answers "--help" and "--version" of a reading on the standard output (an output that cannot be written is
        named on the standard error), names the ignored arguments on the standard error and says why a refused line
        is refused. Returns the exit status when the run ends here (1 when the answer could not be written or the
        line was refused), or -1 when the program should start. */
    static int answer (const juce::String& programName, const Reading& reading);
};
