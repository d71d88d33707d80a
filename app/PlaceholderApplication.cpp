/*
 * Starts the mixer engine and its two network servers when the framework calls initialise, and
 * takes them down again in shutdown. Quit signals and "-quit" both go through systemRequestedQuit,
 * which only asks the message loop to end; the teardown follows in shutdown. A "-test" line is put
 * off until the engine is free, then goes through handleCommandLine to the test interpreter. The
 * engine uses the undo manager, settings and session manager held here, so they must stay alive
 * until stopEngine has detached them.
 */
#include "PlaceholderApplication.h"

#include "LocalPipeServer.h"
#include "PlaceholderApplicationServices.h"

#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/CMxMixer.h"
#include "mixer/PlugInsViewportBase.h"
#include "mixer/RunTestCommand.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/paths/Paths.h"
#include "ui/names/ChannelNames.h"

#include <iostream>

PlaceholderApplication::PlaceholderApplication()
{
    sessionFileManager.SetDefaultMixerTypeId (kMixerTypeM64);
}

juce::PropertiesFile::Options PlaceholderApplication::getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tolvane";
    options.filenameSuffix = "ini";
    options.folderName = "Brenmoor";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Zero makes the properties file write each change at once instead of waiting for a timer.
    options.millisecondsBeforeSaving = 0;
    options.ignoreCaseOfKeyNames = false;
    return options;
}

void PlaceholderApplication::initialise (const juce::String& commandLine)
{
    std::cout << "***** Korvala started" << std::endl;
    QuitSignals::install ([this] { systemRequestedQuit(); });

    // shutdown still runs after this early end; stopEngine then finds engineStarted false and does
    // nothing.
    if (asksToQuit (getCommandLineParameterArray()))
    {
        systemRequestedQuit();
        return;
    }

    // Must come before the test is posted below, so that the device check posted by the start is
    // ahead of it in the message queue.
    startEngine();

    // The hardware test waits for the first device check, which the start posted and which attaches the
    // connected units, and for any prompt or load that check opens.
    if (const auto words = splitCommandLine (commandLine); words.size() > 1 && words[0].equalsIgnoreCase ("-test"))
        juce::MessageManager::callAsync (
            [commandLine]
            {
                // The command line is captured by value at both levels, because initialise has
                // returned by the time either function runs.
                MixerServer::RunWhenModelIsFree (
                    [commandLine]
                    {
                        if (! handleCommandLine (commandLine))
                            std::cout << "ERROR: the hardware test \"" << commandLine << "\" failed" << std::endl;
                    });
            });
}

void PlaceholderApplication::startEngine()
{
    // Made before the services, which keep a reference to it.
    settings = std::make_unique<juce::PropertiesFile> (Paths::getSettingsFile ("Tolvane"), getSettingsOptions());
    ApplicationServices::install (std::make_unique<PlaceholderApplicationServices> (sessionFileManager, *settings));
    PlugInsViewportBase::setPluginBarDisabled (true);
    CMxMixer::SetDestinationNamer ([] (int mixerTypeId, bool stereo, int destination)
                                   { return getOutputDestinationName (mixerTypeId, stereo, destination, false); });

    // The undo manager and the pipe server factory are set before Start, so that both are in place
    // when the mixer server comes up.
    MixerServer::SetUndoManager (&undoManager);
    MixerServer::SetPipeServerFactory ([] { return std::make_unique<LocalPipeServer>(); });
    MixerServer::Start();
    engineStarted = true;

    mixerNetworkServer.start();
    deskServer.start();
}

void PlaceholderApplication::stopEngine()
{
    // Covers a run ended by "-quit", where nothing was installed, and makes a second call
    // harmless.
    if (! engineStarted)
        return;

    // Undoes the start from the outside in: the network servers stop first, and the last-used
    // session is saved while the mixer server is still running. The services go before the
    // settings file they refer to.
    mixerNetworkServer.stop();
    deskServer.stop();
    sessionFileManager.SaveLastUsedSession();
    MixerServer::Stop();
    MixerServer::SetPipeServerFactory (nullptr);
    MixerServer::SetUndoManager (nullptr);
    ApplicationServices::install (nullptr);
    settings.reset();
    engineStarted = false;
}

void PlaceholderApplication::shutdown()
{
    stopEngine();
    QuitSignals::uninstall();
    std::cout << "***** Korvala stopped" << std::endl;
}

void PlaceholderApplication::systemRequestedQuit()
{
    quit();
}

juce::StringArray PlaceholderApplication::splitCommandLine (const juce::String& commandLine)
{
    juce::StringArray words;
    // The line -test GetParams "/tmp/my file.txt" gives three words, the last still in its
    // quotation marks. Two blanks in a row give an empty token, which the next line removes.
    words.addTokens (commandLine, " \t\r\n", "\"'");
    words.removeEmptyStrings();
    return words;
}

bool PlaceholderApplication::handleCommandLine (const juce::String& commandLine)
{
    const auto words = splitCommandLine (commandLine);

    // A lone "-test" has no command to run, so it is answered with false like any other line.
    if (words.size() < 2 || ! words[0].equalsIgnoreCase ("-test"))
        return false;

    return RunTestCommand (words);
}

bool PlaceholderApplication::asksToQuit (const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
        if (argument.equalsIgnoreCase ("-quit"))
            return true;

    return false;
}
