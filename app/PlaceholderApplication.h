#pragma once

#include "engine/SessionFileManager.h"
#include "remote/CMxNtwk_Server.h"
#include "remote/HrmS_Server.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Placeholder of the application object: runs the mixer engine against the connected (simulated) units until
    it is asked to quit, then stops it in order. "-quit" ends it at once without starting the engine.

    It stands in until the real application object exists: it owns the session file manager, the settings file
    and the undo manager the engine uses, installs the pipe server into the mixer server, serves the mixer on the
    network (port 4710) and to the desk (port 4712), and keeps the last-used session at quit. A "-test" command
    line runs once the mixer has taken over the connected units.
*/
class PlaceholderApplication : public juce::JUCEApplication
{
public:
    PlaceholderApplication();

    const juce::String getApplicationName() override { return "Korvala"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** True when the command line asks the program to end at once ("-quit", any case). */
    static bool asksToQuit (const juce::StringArray& arguments);

    /** The words of a command line: split at blanks, tabs and line breaks, a quoted stretch staying one word
        with its quotation marks. */
    static juce::StringArray splitCommandLine (const juce::String& commandLine);

    /** Hands a command line whose first word is "-test" (any case), followed by at least one word, to the
        hardware test interpreter of the running mixer and answers its result; false for any other line. */
    static bool handleCommandLine (const juce::String& commandLine);

    /** The application's settings file "Tolvane". */
    static juce::PropertiesFile::Options getSettingsOptions();

private:
    void startEngine();
    void stopEngine();

    SessionFileManager sessionFileManager;
    CMxNtwk_Server mixerNetworkServer;
    HrmS_Server deskServer;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::UndoManager undoManager { 30000, 30 };
    bool engineStarted = false;
};
