#include "CommandLineOptions.h"

#include "platform/desktop/ProgramIdentity.h"
#include "platform/log/ProgramLog.h"

namespace
{
bool isOneOf (const juce::String& word, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        if (word.equalsIgnoreCase (name))
            return true;

    return false;
}

const char* const sessionExtension = ".vexamix";
} // namespace

CommandLineOptions::Reading CommandLineOptions::read (const juce::StringArray& arguments,
                                                      const juce::File& workingFolder)
{
    Reading reading;

    // The words after "-test" belong to the hardware test, whatever they look like.
    if (arguments.size() > 1 && arguments[0].equalsIgnoreCase ("-test"))
        return reading;

    for (const auto& word : arguments)
    {
        if (isOneOf (word, { "--help", "-h" }))
            reading.help = true;
        else if (word.equalsIgnoreCase ("--version"))
            reading.version = true;
    }

    for (const auto& word : arguments)
    {
        if (isOneOf (word, { "--help", "-h", "--version", "-silent", "-quit", "-config", "-newsesion", "-addlogin",
                             "-removelogin" }))
            continue;

        if (word.equalsIgnoreCase ("-test"))
        {
            reading.ignored.add ("WARNING: \"-test\" ignored: it comes first and needs a command (Korvala --help)");
            continue;
        }

        const auto file = workingFolder.getChildFile (word);
        const auto quoted = word.quoted();

        if (word.startsWithChar ('-'))
            reading.ignored.add ("WARNING: unknown option " + quoted + " ignored (Korvala --help lists the options)");
        else if (! file.getFileExtension().equalsIgnoreCase (sessionExtension))
            reading.ignored.add ("WARNING: " + quoted + " ignored: not an option, and not a session file ("
                                 + sessionExtension + ")");
        else if (! file.existsAsFile())
            reading.ignored.add ("WARNING: session file " + quoted + " ignored: there is no such file");
    }

    return reading;
}

juce::String CommandLineOptions::usage()
{
    return "Usage: Korvala [OPTION...] [SESSION.vexamix]\n"
           "       Korvala -test COMMAND [OPERAND...]\n"
           "\n"
           "The control surface of the Talvern family of audio interfaces. One Korvala runs per user: a later\n"
           "launch hands its arguments to the running one and ends; a later launch without arguments shows the\n"
           "mixer window. Options are compared ignoring case.\n"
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
           "  --version          print the version and end\n";
}

int CommandLineOptions::answer (const juce::StringArray& arguments)
{
    const auto reading = read (arguments, juce::File::getCurrentWorkingDirectory());

    if (reading.help)
    {
        ProgramLog::trace (usage().trimEnd());
        return 0;
    }

    if (reading.version)
    {
        ProgramLog::trace (ProgramIdentity::getNameAndVersion());
        return 0;
    }

    for (const auto& line : reading.ignored)
        ProgramLog::error (line);

    return -1;
}
