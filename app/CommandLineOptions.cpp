#include "CommandLineOptions.h"

#include "platform/desktop/ProgramIdentity.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

/** Writes the text and a line feed to the standard output; false, with the reason on the standard error, when they
    could not all be written (a full disk, a closed pipe). */
bool print (const juce::String& text)
{
    const auto line = text + "\n";
    const auto written = std::fputs (line.toRawUTF8(), stdout) >= 0 && std::fflush (stdout) == 0;

    if (! written)
        ProgramLog::error ("ERROR: cannot write to the standard output: " + juce::String (std::strerror (errno)));

    return written;
}
} // namespace

CommandLineOptions::Reading CommandLineOptions::read (const juce::StringArray& arguments,
                                                      const juce::File& workingFolder)
{
    Reading reading;

    // The words after "-test" belong to the hardware test, whatever they look like.
    if (arguments.size() > 1 && arguments[0].equalsIgnoreCase ("-test"))
    {
        reading.kept = arguments;
        return reading;
    }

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
        {
            reading.kept.add (word);
            continue;
        }

        const auto file = workingFolder.getChildFile (word);
        const auto quoted = word.quoted();

        if (word.equalsIgnoreCase ("-test"))
            reading.ignored.add ("WARNING: \"-test\" ignored: it comes first and needs a command (--help)");
        else if (word.startsWithChar ('-'))
            reading.ignored.add ("WARNING: unknown option " + quoted + " ignored (--help lists the options)");
        else if (! file.getFileExtension().equalsIgnoreCase (sessionExtension))
            reading.ignored.add ("WARNING: " + quoted + " ignored: not an option, and not a session file ("
                                 + sessionExtension + ")");
        else if (file.isDirectory())
            reading.ignored.add ("WARNING: session file " + quoted + " ignored: it is a folder");
        else if (! file.existsAsFile())
            reading.ignored.add ("WARNING: session file " + quoted + " ignored: there is no such file");
        else
            reading.kept.add (word);
    }

    return reading;
}

juce::String CommandLineOptions::usage (const juce::String& programName)
{
    const auto path = [] (const juce::File& file) { return file.getFullPathName(); };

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
           + path (Paths::getConfigFolder())
           + "\n"
             "  sessions                     "
           + path (Paths::getDefaultSessionsFolder())
           + "\n"
             "  snapshots                    "
           + path (Paths::getSnapshotsFolder())
           + "\n"
             "  presets and plug-ins         "
           + path (Paths::getMakerSupportFolder())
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
           + path (Paths::getSimulationScenarioFile())
           + ")\n"
             "  KORVALA_SIMULATION_LOG  a file every setting sent to the units is appended to\n"
             "  GDK_SCALE               the scale windows are drawn at (else Xft.dpi of the X resources over 96)\n"
             "  DISPLAY                 the X display; without one the program runs without windows\n"
             "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR, HOME\n"
             "                          where the folders above are\n";
}

int CommandLineOptions::answer (const juce::String& programName, const Reading& reading)
{
    if (reading.help || reading.version)
        return print (reading.help ? usage (programName).trimEnd() : ProgramIdentity::getNameAndVersion()) ? 0 : 1;

    for (const auto& line : reading.ignored)
        ProgramLog::error (line);

    return -1;
}
