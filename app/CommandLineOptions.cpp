/*
 * Sorts the program's arguments into those the run acts on, those it ignores with a warning and a
 * line it refuses, then turns the result into output and an exit status. The byte version of read
 * parts the UTF-8 arguments from the rest, leaves the decisions about the text ones to the
 * StringArray version and adds its own warnings afterwards. The finished Reading goes to answer,
 * whose return value decides whether the program goes on, so it has to be called before anything
 * starts. Nothing is remembered between calls.
 */
#include "CommandLineOptions.h"

#include "mixer/factorytests/RunTestCommand.h"
#include "platform/desktop/ProgramIdentity.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/text/StringFromUTF8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Compares whole words ignoring case: "-QUIT" matches "-quit", but "-quitnow" does not.
bool isOneOf (const juce::String& word, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        if (word.equalsIgnoreCase (name))
            return true;

    return false;
}

// Written with its dot, because getFileExtension answers the extension with the dot included.
const char* const sessionExtension = ".vexamix";

// Both versions of read ask this, so they agree on which word opens a hardware test line.
bool isTestLine (const juce::String& firstWord)
{
    return firstWord.equalsIgnoreCase ("-test");
}

/** Writes the text and a line feed to the standard output; false, with the reason on the standard error, when they
    could not all be written (a full disk, a closed pipe). */
bool print (const juce::String& text)
{
    const auto line = text + "\n";
    // fputs may only fill the buffer, so a full disk can show up as late as the flush. When fputs
    // fails, the flush is skipped and errno still tells of the first error.
    const auto written = std::fputs (line.toRawUTF8(), stdout) >= 0 && std::fflush (stdout) == 0;

    if (! written)
        ProgramLog::error ("ERROR: cannot write to the standard output: " + juce::String (std::strerror (errno)));

    return written;
}
} // namespace

CommandLineOptions::Reading CommandLineOptions::read (const std::vector<std::string>& arguments,
                                                      const juce::File& workingFolder)
{
    // Text goes on as it is. An argument that is not UTF-8 cannot name an option, and a file of that name cannot be
    // opened: it is said so, and a "-test" line holding one is refused whole.
    juce::StringArray words;
    // Kept as bytes, so that a warning can quote the name exactly as it came.
    std::vector<std::string> notText;

    for (const auto& argument : arguments)
    {
        if (IsWellFormedUTF8 (argument.data(), argument.size()))
            words.add (juce::String::fromUTF8 (argument.data(), (int) argument.size()));
        else
            notText.push_back (argument);
    }

    if (notText.empty())
        return read (words, workingFolder);

    // Dropping the bad word would change the test: "-test GetParams" followed by an unreadable
    // file name would be read as "-test GetParams" alone. The line therefore ends here, before the
    // text words are looked at.
    if (arguments.size() > 1 && isTestLine (juce::String::fromUTF8 (arguments[0].c_str())))
    {
        Reading reading;
        reading.refused = "ERROR: the hardware test was not carried out: one of its words is not UTF-8 text";
        return reading;
    }

    // Warnings about the text words are collected first and those about the other arguments are
    // appended, so with both kinds present the warnings do not follow the order of the command
    // line.
    auto reading = read (words, workingFolder);

    for (const auto& argument : notText)
    {
        // Joined by hand to keep the bytes as they are: from the folder /home/a, the argument b
        // becomes /home/a/b, while /c stays /c.
        const auto path =
            argument.front() == '/' ? argument : workingFolder.getFullPathName().toStdString() + "/" + argument;
        // The keyword struct is needed here, because stat is also the name of the function called
        // below.
        struct stat info
        {
        };
        const auto quoted = "\"" + argument + "\"";
        // The dash is tested first, so an argument that starts with one is reported as an option
        // even when a file of that name exists.
        const auto why = argument.front() == '-'             ? "unknown option " + quoted + " ignored"
                         : ::stat (path.c_str(), &info) != 0 ? quoted + " ignored: there is no such file"
                                                             : quoted
                                                                   + " ignored: its name is not UTF-8 text, and "
                                                                     "Korvala opens only files named in UTF-8";
        reading.ignored.push_back ("WARNING: " + why);
    }

    return reading;
}

CommandLineOptions::Reading CommandLineOptions::read (const juce::StringArray& arguments,
                                                      const juce::File& workingFolder)
{
    Reading reading;

    // The words after "-test" belong to the hardware test, whatever they look like; a command that is none is
    // refused before anything starts, at a first launch and a later one alike.
    if (! arguments.isEmpty() && isTestLine (arguments[0]) && arguments.size() > 1)
    {
        juce::String whyNot;

        // A refused command leaves kept empty and puts whyNot at the end of the message. Accepted
        // words are kept as typed: unlike a session file, a relative operand is not turned into a
        // full path here.
        if (IsTestCommand (arguments, &whyNot))
            reading.kept = arguments;
        else
            reading.refused = "ERROR: the hardware test " + arguments.joinIntoString (" ").quoted()
                              + " was not carried out: " + whyNot;

        return reading;
    }

    // The whole list is searched, so "--help" counts in any position. A "-test" line with a
    // command has already returned above: in "-test GetParams --help" the last word is an operand
    // and prints no usage.
    for (const auto& word : arguments)
    {
        if (isOneOf (word, { "--help", "-h" }))
            reading.help = true;
        else if (word.equalsIgnoreCase ("--version"))
            reading.version = true;
    }

    for (const auto& word : arguments)
    {
        // Options are kept as typed, with their case and any duplicates, so code that reads them
        // later must compare ignoring case. The spellings have to stay the same as in usage,
        // "-newsesion" included.
        if (isOneOf (word, { "--help", "-h", "--version", "-silent", "-quit", "-config", "-newsesion", "-addlogin",
                             "-removelogin" }))
        {
            reading.kept.add (word);
            continue;
        }

        // getChildFile lets an absolute path stand: from /home/a, mix.vexamix becomes
        // /home/a/mix.vexamix, while /b/mix.vexamix stays as it is.
        const auto file = workingFolder.getChildFile (word);
        const auto quoted = word.quoted();
        juce::String why;

        // The first test that holds gives the reason, so the order matters. A word with a leading
        // dash never reaches the file tests: a session named -a.vexamix has to be given as
        // ./-a.vexamix. The folder test precedes existsAsFile, which is false for a folder too and
        // would have it reported as missing.
        if (isTestLine (word))
            why = "\"-test\" ignored: it comes first and needs a command (--help)";
        else if (word.startsWithChar ('-'))
            why = "unknown option " + quoted + " ignored (--help lists the options)";
        else if (! file.getFileExtension().equalsIgnoreCase (sessionExtension))
            why = quoted + " ignored: not an option, and not a session file (" + sessionExtension + ")";
        else if (file.isDirectory())
            why = "session file " + quoted + " ignored: it is a folder";
        else if (! file.existsAsFile())
            why = "session file " + quoted + " ignored: there is no such file";
        else
            reading.kept.add (file.getFullPathName());

        // An empty reason means that the word was kept, so each word of this loop ends up either
        // in kept or in ignored.
        if (why.isNotEmpty())
            reading.ignored.push_back (("WARNING: " + why).toStdString());
    }

    return reading;
}

juce::String CommandLineOptions::usage (const juce::String& programName)
{
    const auto path = [] (const juce::File& file) { return file.getFullPathName(); };

    // Neighbouring literals are joined when compiling, and the sum runs from left to right
    // starting with a juce::String, so no + ever meets two bare character pointers. Keep that in
    // mind when adding a line.
    return "Usage: " + programName
           + " [OPTION...] [SESSION.vexamix]\n"
             "       "
           + programName
           + " -test COMMAND [OPERAND...]\n"
             "\n"
             "The control surface of the Talvern family of audio interfaces. One Korvala runs per user: a later\n"
             "launch hands its arguments to the running one and ends; a later launch without arguments shows the\n"
             "mixer window and the rack. Options are compared ignoring case.\n"
             "\n"
             "  -silent            no mixer window for this launch\n"
             "  -quit              end the running Korvala (a first launch ends at once)\n"
             "  -config            open the settings (a first launch only ends)\n"
             "  -newsesion         make a new session (a first launch only ends)\n"
             "  -addlogin          start Korvala at login (an XDG autostart entry)\n"
             "  -removelogin       start it no more at login\n"
             "  SESSION.vexamix    load that session\n"
             "  -test COMMAND ...  run one hardware test on the first unit, for example\n"
             "                     -test GetParams ~/settings.txt (the unit's settings into that file); the status\n"
             "                     says whether the test was carried out\n"
             "  -h, --help         print this text and end\n"
             "  --version          print the version and end\n"
             "\n"
             "Folders, for this user:\n"
             "  settings, last-used session  "
           + path (Paths::getConfigFolderLocation())
           + "\n"
             "  sessions                     "
           + path (Paths::getDefaultSessionsFolderLocation())
           + "\n"
             "  snapshots                    "
           + path (Paths::getSnapshotsFolder())
           + "\n"
             "  presets and plug-ins         "
           + path (Paths::getMakerSupportFolderLocation())
           + "\n"
             "  named pipes                  "
           + path (Paths::getRuntimeFolderLocation())
           + "\n"
             "  login item                   "
           + path (Paths::getAutostartFolder())
           + "\n"
             "\n"
             "Environment:\n"
             "  KORVALA_SIMULATION      the scenario file of the simulated units (now "
           + path (Paths::getSimulationScenarioFileLocation())
           + ")\n"
             "  KORVALA_SIMULATION_LOG  a file every setting sent to the units is appended to\n"
             "  GDK_SCALE               the scale windows are drawn at (else Xft.dpi of the X resources over 96)\n"
             "  DISPLAY                 the X display; without one the program runs without windows\n"
             "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR, HOME\n"
             "                          where the folders above are\n"
             "  USER                    whose volumes under /media/$USER and /run/media/$USER take exported snapshot\n"
             "                          sets (else the login name)\n"
             "  XDG_DATA_DIRS           where the menu entries of installed programs are found, such as the meter\n"
             "                          application's (default /usr/local/share:/usr/share)\n";
}

int CommandLineOptions::answer (const juce::String& programName, const Reading& reading)
{
    // Help wins when both were asked for, and the ignored arguments are not listed in either case.
    // trimEnd takes away the line feed that ends the usage text, because print adds one itself.
    if (reading.help || reading.version)
        return print (reading.help ? usage (programName).trimEnd() : ProgramIdentity::getNameAndVersion()) ? 0 : 1;

    // Passed on as bytes with a length, since a line may quote a name that is not UTF-8.
    for (const auto& line : reading.ignored)
        ProgramLog::error (line.data(), line.size());

    if (reading.refused.isNotEmpty())
    {
        ProgramLog::error (reading.refused);
        return 1;
    }

    // Exit statuses here are 0 or 1, so a negative value cannot be mistaken for one; main returns
    // early only for values from 0 up.
    return -1;
}
