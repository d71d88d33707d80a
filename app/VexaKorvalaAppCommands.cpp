/*
 * Tells the command manager which commands the application has, how each one is shown and which
 * keys start it, and then carries them out. getAllCommands lists the ids, getCommandInfo describes
 * one id from the two tables below and from the mixer window, and perform acts on it. A new
 * command outside the view-filter range needs a row in commandTexts and a case in perform; a row
 * in defaultKeys is optional. The undo manager and the mixer window may be absent, so both are
 * tested before use.
 */
#include "VexaKorvalaApp.h"

#include "model/AppCommandIDs.h"

#include "ui/PluginWindow.h"
#include "engine/MixerServer.h"
#include "platform/desktop/DesktopIntegration.h"
#include "ui/window/DesktopWindows.h"
#include "ui/binding/MixerUndoSteps.h"

namespace
{
// One row of commandTexts. getAllCommands reads only the id, while getCommandInfo searches by id
// and takes the first row that matches, so an id should appear once.
struct CommandText
{
    juce::CommandID id;
    const char* name;
    const char* description;
    const char* category;
};

// Names, descriptions and categories as the command manager shows them.
const CommandText commandTexts[] = {
    { AppCommandIDs::quit, "Quit", "Quit korvala and mixer server", "General" },
    { AppCommandIDs::openSession, "Open Session...", "Open session file", "Files" },
    { AppCommandIDs::saveSession, "Save Session", "Save session to current file", "Files" },
    { AppCommandIDs::saveSessionAs, "Save Session As...", "Save session to file", "Files" },
    { AppCommandIDs::openGivenSession, "Open Session...", "Open session file", "Files" },
    { AppCommandIDs::newSession, "New Session", "Creates a new session", "Files" },
    { AppCommandIDs::undo, "Undo", "Undoes the last operation", "Undo" },
    { AppCommandIDs::redo, "Redo", "Redoes the last operation", "Undo" },
    { AppCommandIDs::settings, "Settings", "Open settings dialog", "Settings" },
    { AppCommandIDs::closeSettingsWindow, "Close Settings Window", "Closes settings window", "Settings" },
    { AppCommandIDs::showMixerWindow, "Show Mixer Window", "Shows main korvala mixer window", "Windows" },
    { AppCommandIDs::showRackWindows, "Show Rack Windows", "Shows Rack windows", "Windows" },
    { AppCommandIDs::closeRackWindows, "Close Rack Windows", "Close Rack Windows", "Misc" },
    { AppCommandIDs::closeMixerWindow, "Close Mixer Window", "Closes main korvala mixer window", "Windows" },
    { AppCommandIDs::fitMixerWindowToScreen, "Fit Mixer Window To Screen",
      "Resizes the Mixer Window to fit on the current screen", "Windows" },
    { AppCommandIDs::showPluginWindows, "Show Plug-In Editor Windows", "Shows all plug-in editor windows", "Windows" },
    { AppCommandIDs::closePluginWindows, "Close All Plug-In Editor Windows", "Closes all plug-in editor windows",
      "Windows" },
    { AppCommandIDs::openMeterApplication, "Gaugewell", "Opens Gaugewell", "System Menu" },
    { AppCommandIDs::addLoginItem, "Add Login Item", "Adds mixer engine to login items", "Remote" },
    { AppCommandIDs::removeLoginItem, "Remove Login Item", "Removes mixer engine from login items", "Remote" },
    { AppCommandIDs::enterMixdownMode, "Enter Mixdown Mode",
      "Temporarily disables all plug-ins and ASIO inputs, so all DSP is available for regular Vexa plug-ins in your "
      "DAW",
      "Misc" },
    { AppCommandIDs::twiddlePlugins, "Twiddle Plug-ins", "Suspends and resumes all plug-ins (including input headers)",
      "Misc" },
    { AppCommandIDs::preFaderMetering, "Pre-Fader", "Configures metering to show levels before the fader", "Metering" },
    { AppCommandIDs::postFaderMetering, "Post-Fader", "Configures metering to show levels after the fader",
      "Metering" },
};

// Ties a key press to a command. The id has to be in commandTexts as well, because getCommandInfo
// reads these rows only after it has found the command's text.
struct DefaultKey
{
    juce::CommandID id;
    int key;
    juce::ModifierKeys modifiers;
};

// Command is Ctrl here and Option is Alt. Quit takes Ctrl+Q, where Linux programs have it.
const auto command = juce::ModifierKeys::commandModifier;
const auto shift = juce::ModifierKeys::shiftModifier;
const auto alt = juce::ModifierKeys::altModifier;

// Two modifiers joined with | give a plain int, which converts to juce::ModifierKeys as the row is
// built. Rows may share a key as long as the modifiers differ: 's' saves with Ctrl and saves under
// a new name with Ctrl+Shift.
const DefaultKey defaultKeys[] = {
    { AppCommandIDs::quit, 'q', command },
    { AppCommandIDs::openSession, 'o', command },
    { AppCommandIDs::saveSession, 's', command },
    { AppCommandIDs::saveSessionAs, 's', command | shift },
    { AppCommandIDs::newSession, 'n', command },
    { AppCommandIDs::undo, 'z', command },
    { AppCommandIDs::redo, 'z', command | shift },
    { AppCommandIDs::settings, ',', command },
    { AppCommandIDs::showMixerWindow, 'm', command },
    { AppCommandIDs::showPluginWindows, 'p', command },
    { AppCommandIDs::closePluginWindows, 'w', command | alt },
    { AppCommandIDs::fitMixerWindowToScreen, 'f', command },
    { AppCommandIDs::closeRackWindows, 'w', command },
};
} // namespace

// Keeps the base class's commands and appends the application's own, first the table rows and then
// the view filters.
void VexaKorvalaApp::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    juce::JUCEApplication::getAllCommands (commands);

    for (const auto& text : commandTexts)
        commands.add (text.id);

    // The view filters have no rows in the table, so they are added by range, both ends included.
    // The ids must therefore be consecutive: with a first of 100 and a last of 103, four commands
    // would be added.
    for (auto id = (int) AppCommandIDs::firstViewFilter; id <= AppCommandIDs::lastViewFilter; ++id)
        commands.add (id);
}

// Describes one command. An id from the table is finished inside the loop; other ids are offered
// to the mixer window first and go to the base class if it is absent or declines.
void VexaKorvalaApp::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    for (const auto& text : commandTexts)
    {
        if (text.id == commandId)
        {
            // The flags of 0 start the command off enabled and unticked. This call replaces flags
            // set before it, so the setActive calls and the mixer window's ticks have to come
            // after it.
            info.setInfo (text.name, text.description, text.category, 0);

            // The loop does not stop at a match, so a command may have several rows and gets a key
            // press for each. A command without a row, such as twiddlePlugins, has no default key.
            for (const auto& key : defaultKeys)
                if (key.id == commandId)
                    info.addDefaultKeypress (key.key, key.modifiers);

            // Undo and redo are greyed out when there is no undo manager or it has nothing to step
            // to.
            if (commandId == AppCommandIDs::undo)
                info.setActive (undoManager != nullptr && undoManager->canUndo());
            else if (commandId == AppCommandIDs::redo)
                info.setActive (undoManager != nullptr && undoManager->canRedo());

            // The metering commands are ticked as the mixer window shows.
            if (mixerWindows != nullptr)
                mixerWindows->getCommandInfo (commandId, info);

            return;
        }
    }

    // The view filters take their names and ticks from the mixer window.
    if (mixerWindows != nullptr && mixerWindows->getCommandInfo (commandId, info))
        return;

    juce::JUCEApplication::getCommandInfo (commandId, info);
}

// Returning true ends the search for a target, so each case reports the command as handled
// whatever came of it.
bool VexaKorvalaApp::perform (const InvocationInfo& info)
{
    // Shared by the five session cases, which need the session file manager to exist by the time
    // they run.
    auto* manager = sessionFileManager.get();

    switch (info.commandID)
    {
        // A session command the user cancelled was still carried out: answering false would have the command
        // manager try the next target, this application again, and ask the same question a second time.
        case AppCommandIDs::quit: systemRequestedQuit(); return true;
        case AppCommandIDs::openSession: manager->OpenSession(); return true;
        case AppCommandIDs::saveSession: manager->SaveSession ({}); return true;
        case AppCommandIDs::saveSessionAs: manager->SaveSessionAs(); return true;
        // A command carries no file name, so the file has to be known to the manager before this
        // command is invoked.
        case AppCommandIDs::openGivenSession: manager->LoadSession (manager->GetFileToOpen(), true, {}); return true;
        case AppCommandIDs::newSession: manager->NewSession (-1); return true;

        case AppCommandIDs::undo:
            // Without an undo manager nothing happens, yet the command still counts as carried
            // out.
            if (undoManager != nullptr)
                MixerUndoSteps::undo (*undoManager);
            return true;

        case AppCommandIDs::redo:
            if (undoManager != nullptr)
                MixerUndoSteps::redo (*undoManager);
            return true;

        case AppCommandIDs::settings: showSettingsWindow(); return true;
        case AppCommandIDs::closeSettingsWindow: closeSettingsWindow(); return true;
        case AppCommandIDs::showMixerWindow: showMixerWindow(); return true;
        case AppCommandIDs::closeMixerWindow: closeMixerWindow(); return true;
        case AppCommandIDs::showPluginWindows: PluginWindow::ShowAll(); return true;
        case AppCommandIDs::closePluginWindows: PluginWindow::CloseAll(); return true;
        case AppCommandIDs::fitMixerWindowToScreen: fitMixerWindowToScreen(); return true;

        case AppCommandIDs::showRackWindows:
            DesktopWindows::activateApplication();
            CreateWindows();
            return true;

        case AppCommandIDs::closeRackWindows: DeleteWindows(); return true;
        case AppCommandIDs::openMeterApplication: DesktopIntegration::launchMeterApplication(); return true;
        case AppCommandIDs::addLoginItem: addLoginItem(); return true;
        case AppCommandIDs::removeLoginItem: removeLoginItem(); return true;
        case AppCommandIDs::enterMixdownMode: MixerServer::EnterMixdownMode(); return true;
        case AppCommandIDs::twiddlePlugins: MixerServer::TwiddlePlugins(); return true;
        // Ids without a case, the metering and view-filter ones among them, go on to the range
        // test below and then to the base class.
        default: break;
    }

    // Metering and view-filter choices are carried out by the mixer window's menus.
    if ((info.commandID >= AppCommandIDs::preFaderMetering && info.commandID <= AppCommandIDs::postFaderMetering)
        || (info.commandID >= AppCommandIDs::firstViewFilter && info.commandID <= AppCommandIDs::lastViewFilter))
        return true;

    return juce::JUCEApplication::perform (info);
}
