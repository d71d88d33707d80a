#include "VexaKorvalaApp.h"

#include "model/AppCommandIDs.h"
#include "DisplayConnection.h"
#include "LocalPipeServer.h"
#include "MessageLoopWaker.h"
#include "ProgramServices.h"
#include "VexaKorvalaAppServices.h"

#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "ui/PluginWindow.h"
#include "mixer/factorytests/RunTestCommand.h"
#include "model/CMxBase.h"
#include "model/CMxFailureLog.h"
#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "model/MixerSessionXml.h"
#include "ui/window/DesktopWindows.h"
#include "ui/window/ProgramWindowIcon.h"
#include "platform/desktop/DesktopScale.h"
#include "platform/desktop/ProgramIdentity.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/desktop/SoftwareOpenGL.h"
#include "platform/memory/HeapRetention.h"
#include "platform/midi/AlsaSequencer.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/plugins/VexaPluginEditor.h"
#include "ui/prompt/JucePromptService.h"

namespace
{
constexpr float kMonitorLevelStep = 0.05f;

// The name of the lock and socket through which later launches reach the running instance.
const char* const kInstanceChannelName = "Tolvane";

// How many of the launch's arguments were ignored before the application was made.
int ignoredArguments = 0;

bool isTestLine (const juce::StringArray& words)
{
    return words.size() > 1 && words[0].equalsIgnoreCase ("-test");
}

bool asksToQuit (const juce::StringArray& words)
{
    return ! isTestLine (words) && words.contains ("-quit", true);
}

// A command line of "-quit" with at most "-silent" beside it: a first launch has nothing to do for it.
bool asksOnlyToQuit (const juce::StringArray& words)
{
    for (const auto& word : words)
        if (! word.equalsIgnoreCase ("-quit") && ! word.equalsIgnoreCase ("-silent"))
            return false;

    return asksToQuit (words);
}

bool asksForLoginItem (const juce::StringArray& words)
{
    return ! isTestLine (words) && (words.contains ("-addlogin", true) || words.contains ("-removelogin", true));
}
} // namespace

VexaKorvalaApp::VexaKorvalaApp()
    : VexaKorvalaApp (CMxNtwk_Server::defaultPort, HrmS_Server::defaultPort)
{
}

VexaKorvalaApp::VexaKorvalaApp (int mixerServerPort, int deskServerPort)
    : mixerNetworkServer (mixerServerPort)
    , deskServer (deskServerPort)
    , sessionFileManager (std::make_unique<SessionFileManager>())
{
    sessionFileManager->SetDefaultMixerTypeId (kMixerTypeM64);
}

VexaKorvalaApp::~VexaKorvalaApp()
{
    // The engine never outlives the application, however the run ended.
    if (engineStarted && ! shuttingDown)
        shutdownApplication();

    sessionFileManager.reset();
    mixerWindows.reset();
    commandManager.reset();
    instanceChannel.reset();
}

void VexaKorvalaApp::setIgnoredArguments (int count)
{
    ignoredArguments = count;
}

const juce::String VexaKorvalaApp::getApplicationVersion()
{
    return ProgramIdentity::getVersion();
}

//==============================================================================
VexaKorvalaApp* VexaKorvalaApp::getApp()
{
    return dynamic_cast<VexaKorvalaApp*> (juce::JUCEApplicationBase::getInstance());
}

juce::ApplicationCommandManager* VexaKorvalaApp::getCommandManager()
{
    auto* app = getApp();
    return app != nullptr ? app->commandManager.get() : nullptr;
}

VexaLookAndFeel* VexaKorvalaApp::getLookAndFeel()
{
    auto* app = getApp();
    return app != nullptr ? app->lookAndFeel.get() : nullptr;
}

juce::UndoManager* VexaKorvalaApp::getUndoManager()
{
    auto* app = getApp();
    return app != nullptr ? app->undoManager.get() : nullptr;
}

SessionFileManager* VexaKorvalaApp::getSessionFileManager()
{
    auto* app = getApp();
    return app != nullptr ? app->sessionFileManager.get() : nullptr;
}

juce::PropertiesFile* VexaKorvalaApp::getSettings()
{
    auto* app = getApp();
    return app != nullptr ? app->settings.get() : nullptr;
}

juce::PropertiesFile::Options VexaKorvalaApp::getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tolvane";
    options.filenameSuffix = "ini";
    options.folderName = "Brenmoor";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    options.ignoreCaseOfKeyNames = false;
    return options;
}

//==============================================================================
void VexaKorvalaApp::initialise (const juce::String&)
{
    initialise (getCommandLineParameterArray());
}

void VexaKorvalaApp::initialise (const juce::StringArray& arguments)
{
    HeapRetention::keepFreedMemory();
    SoftwareOpenGL::drawOnTheRenderThread();

    if (! startSingleInstance (arguments))
        return;

    // A first launch that only asks to quit ends before anything is opened, so it writes nothing.
    if (asksOnlyToQuit (arguments))
    {
        ProgramLog::trace ("***** Korvala was not running: there is nothing to quit");
        requestQuit();
        return;
    }

    // A first launch made for a hardware test ends with it: it opens no window of its own, neither the rack nor the
    // "Connecting" notice.
    const auto withWindows = ! isTestLine (arguments);

    ProgramLog::trace ("***** Korvala started");
    AlsaSequencer::isAvailable();
    DisplayConnection::open ([this] { return displayLost(); });
    followDesktopScale();
    windowIcon = std::make_unique<ProgramWindowIcon>();
    loopWaker = std::make_unique<MessageLoopWaker>();
    // A message thread caught in work that never returns to its loop (restacking windows without end, say) would
    // never take the quit: it then ends the program from outside, saving first where it can.
    QuitSignals::install ([this] { systemRequestedQuit(); },
                          []
                          {
                              ProgramLog::error ("ERROR: Korvala's message thread has not answered since a quit "
                                                 "signal: it is stopped from outside");
                              DisplayConnection::endWithoutMessageThread();
                          });

    PluginWindowControl::SetPluginBarDisabled (true);
    installSleepNotifications();

    lookAndFeel = std::make_unique<VexaLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    settings = SettingsFile::open (Paths::getSettingsFile ("Tolvane"), getSettingsOptions());
    undoManager = std::make_unique<juce::UndoManager> (30000, 30);
    installProgramServices (withWindows);
    PluginWindow::LoadOptions();

    if (! arguments.isEmpty() && handleCommandLine (arguments))
    {
        requestQuit();
        return;
    }

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    settingsWindows = std::make_unique<SettingsWindowController> (commandManager.get(), [] { return getSettings(); });
    mixerWindows = std::make_unique<KorvalaWindowManager> (commandManager.get(), [] { return getSettings(); });
    SessionHasBeenModifiedDialog::installInPromptService();

    MixerServer::AddClientDataCallback (this, &clientDataHandle);
    MixerServer::Start ({ [] { return std::make_unique<LocalPipeServer>(); }, undoManager.get() });
    engineStarted = true;

    if (auto* root = MixerServer::GetRoot())
    {
        addPropertyListener (kPropDeviceListChanged, root);
        addPropertyListener (kPropAppCommand, root);
    }

    if (SettingsFile::boolValue (*settings, "EnableGlobalHotkeys").value_or (true))
        installHotKeys();

    // With a session named on the command line, clients are served once it is in place (runPendingStartWork).
    if (sessionToLoadAtStart == juce::File())
        startServers();

    Initialise (false);

    if (withWindows)
        CreateWindows();

    runPendingStartWork();
}

bool VexaKorvalaApp::startSingleInstance (const juce::StringArray& arguments)
{
    instanceChannel = std::make_unique<SingleInstanceChannel> (kInstanceChannelName);

    // The arguments go over as the list they are; session files are full paths already (CommandLineOptions), as
    // the running instance has a working folder of its own. A later launch with a hardware test, a quit or a login
    // item waits for its outcome, so its status says whether the test ran, the running instance ended or the item
    // was written.
    const bool waits = isTestLine (arguments) || asksToQuit (arguments) || asksForLoginItem (arguments);
    SingleInstanceChannel::ReceivedOutcome outcome;
    const auto role = instanceChannel->start (
        arguments,
        [this] (const juce::StringArray& received, std::shared_ptr<SingleInstanceChannel::Outcome> reply)
        { handleLaterLaunch (received, std::move (reply)); },
        waits ? &outcome : nullptr);

    if (role == SingleInstanceChannel::Role::primary)
        return primaryInstance = true;

    if (role == SingleInstanceChannel::Role::handedOver)
    {
        // The arguments this launch ignored (named on the standard error) went nowhere: with none left, the running
        // one was asked only what a launch without arguments asks.
        ProgramLog::trace (ignoredArguments == 0 ? "***** Korvala is already running: the command line went to it"
                           : arguments.isEmpty()
                               ? "***** Korvala is already running: no argument went to it (each was ignored), so it "
                                 "shows its windows"
                               : "***** Korvala is already running: the command line went to it, without the "
                                 "arguments ignored");

        if (waits && ! outcome.arrived)
        {
            ProgramLog::error (isTestLine (arguments)
                                   ? "ERROR: the running Korvala ended before it ran the hardware test"
                               : asksToQuit (arguments) ? "ERROR: the running Korvala did not say that it quit"
                                                        : "ERROR: the running Korvala did not say what became of the "
                                                          "login item");
            setApplicationReturnValue (1);
        }
        else if (waits)
        {
            if (outcome.status == 0)
                ProgramLog::trace (outcome.text);
            else
                ProgramLog::error (outcome.text);

            setApplicationReturnValue (outcome.status);
        }
    }
    else
    {
        ProgramLog::error ("ERROR: Korvala is already running but did not answer");
        setApplicationReturnValue (1);
    }

    instanceChannel.reset();
    requestQuit();
    return false;
}

void VexaKorvalaApp::followDesktopScale()
{
    // The window system takes its own guess at each display's scale; the desktop's setting replaces it.
    const auto wanted = DesktopScale::read();
    auto& desktop = juce::Desktop::getInstance();
    const auto* display = desktop.getDisplays().getPrimaryDisplay();

    if (wanted > 0.0 && display != nullptr && display->scale > 0.0)
        desktop.setGlobalScaleFactor ((float) (wanted / display->scale));
}

void VexaKorvalaApp::installProgramServices (bool withWindows)
{
    // Without windows, the "Connecting" notice is a line on standard output; a question still asks in a window.
    programServices = std::make_unique<ProgramServices> (ProgramServices::Parts {
        std::make_unique<VexaKorvalaAppServices>(),
        std::make_unique<JucePromptService> (withWindows),
        &VexaPluginEditor::create,
        &GetPluginBarDisabledSetting,
        { [] { return getSettings(); }, [] { return getCommandManager(); },
          [] (const juce::KeyPress& key) { return DesktopWindows::passKeystrokeToDAW (key); } },
        undoManager.get() });
}

void VexaKorvalaApp::runPendingStartWork()
{
    if (sessionToLoadAtStart == juce::File() && testLineAtStart.isEmpty())
        return;

    // Work the first command line asked for waits until the mixer has taken over the connected units: the start
    // posted that device check, which may open a prompt or a load first.
    juce::MessageManager::callAsync (
        [file = sessionToLoadAtStart, line = testLineAtStart]
        {
            MixerServer::RunWhenModelIsFree (
                [file, line]
                {
                    auto* app = getApp();

                    if (app == nullptr || app->isShuttingDown())
                        return;

                    if (file != juce::File())
                    {
                        app->openSessionNamed (file);
                        app->startServers();
                    }

                    if (line.isEmpty())
                        return;

                    // A first launch made for a test ends with it, its status saying whether it was carried out.
                    if (! app->runTestLine (line, nullptr))
                        app->setApplicationReturnValue (1);

                    app->systemRequestedQuit();
                });
        });

    sessionToLoadAtStart = juce::File();
    testLineAtStart.clear();
}

void VexaKorvalaApp::startServers()
{
    mixerNetworkServer.start();
    deskServer.start();
}

void VexaKorvalaApp::shutdown()
{
    // A launch that handed its command line over never started.
    if (! primaryInstance)
        return;

    if (engineStarted && ! shuttingDown)
        shutdownApplication();

    programServices.reset();
    undoManager.reset();
    instanceChannel.reset();
    QuitSignals::uninstall();
    windowIcon.reset();
    DisplayConnection::close();
    loopWaker.reset();
    ProgramLog::trace ("***** Korvala stopped");
    tellQuitOutcomes();
}

void VexaKorvalaApp::systemRequestedQuit()
{
    // The prompts still open close as Cancel would, their completions running now. Inside a session load the model
    // is in use further up the stack: the ordered shutdown follows once the message loop has ended (shutdown).
    PromptService::closeOpenPrompts();

    if (shuttingDown || quitAsking || MixerServer::IsReloading())
        return requestQuit();

    // The question that a failed save asks stays on screen while the program runs on; the quit goes on once it
    // has been answered. Meanwhile peers are served as during any question, whether a signal or a key asked.
    shutdownApplication (hasWindowOnScreen(), [this] { requestQuit(); });

    if (quitAsking)
        QuitSignals::quitWaitsForTheUser();
}

int VexaKorvalaApp::displayLost()
{
    // The windows went with the display, and closing them would reach for it again: only what a quit keeps is
    // written before the process ends, and a save that fails ends it as a quit's does. A session half-loaded is
    // not kept, as at a quit during a load.
    ProgramLog::trace ("***** The display went away: Korvala stops");

    FileWriteQueue::get().finishAll();
    bool saved = true;

    if (engineStarted && ! MixerServer::IsReloading())
    {
        if (! shuttingDown)
        {
            SavePreferences();
            saved = MixerServer::WasLoadAbandoned() || sessionFileManager->SaveLastUsedSession();
        }

        saved = MixerServer::SaveBeforeAbruptEnd() && saved;
    }

    if (! saved)
    {
        sayNotSavedAtQuit();
        setApplicationReturnValue (1);
    }

    ProgramLog::trace ("***** Korvala stopped");
    tellQuitOutcomes();
    return getApplicationReturnValue();
}

void VexaKorvalaApp::sayNotSavedAtQuit()
{
    ProgramLog::error ("ERROR: the session was not saved at quit; the next start does not have the last changes");
}

void VexaKorvalaApp::tellQuitOutcomes()
{
    // The later launches that asked for the quit end with it, their status saying how it went.
    const auto status = getApplicationReturnValue();

    for (auto& outcome : quitOutcomes)
        outcome->send (status, status == 0 ? "***** The running Korvala has quit"
                                           : "ERROR: the running Korvala has quit with status " + juce::String (status)
                                                 + ": the session was not saved");

    quitOutcomes.clear();
}

void VexaKorvalaApp::requestQuit()
{
    quit();

    if (loopWaker != nullptr)
        loopWaker->wake();
}

bool VexaKorvalaApp::namesSessionFile (const juce::String& argument)
{
    return ! argument.startsWithChar ('-') && argument.endsWithIgnoreCase (MixerServer::kSessionFileExtension);
}

void VexaKorvalaApp::openSessionNamed (const juce::File& file)
{
    // A load says which file it loaded; one that fails says why on standard error, and the windows say it too.
    const juce::WeakReference<SessionFileManager> manager (sessionFileManager.get());
    sessionFileManager->LoadSession (file, true,
                                     [manager, file] (int result)
                                     {
                                         if (result == kMxSuccess)
                                             ProgramLog::trace ("***** Session loaded: " + file.getFullPathName());
                                         else if (manager != nullptr)
                                             manager->ShowLastLoadProblem();
                                     });
}

bool VexaKorvalaApp::hasWindowOnScreen() const
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (const auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            return true;

    return false;
}

void VexaKorvalaApp::saveSessionsAtQuit (bool mayAsk, std::function<void (bool saved)> saved)
{
    // Part of a session, left by a load the quit stopped, is not kept: that is no failure.
    if (MixerServer::WasLoadAbandoned())
        return saved (true);

    CMxFailureLog::Take();
    const bool lastUsed = sessionFileManager->SaveLastUsedSession();
    const bool defaults = MixerServer::SaveDefaultSession();

    if (lastUsed && defaults)
        return saved (true);

    // Each failure printed its ERROR line; with a window open the user may free the disk and try again.
    if (! mayAsk)
        return saved (false);

    PromptService::get().askQuestion (
        PromptService::Icon::warning, "The Session Could Not Be Saved",
        CMxFailureLog::Take().joinIntoString ("\n")
            + "\n\nIf you quit without saving, the next start does not have the last changes.",
        { "Retry", "Quit Without Saving" },
        [this, saved = std::move (saved)] (int button)
        {
            if (button == 0)
                saveSessionsAtQuit (true, saved);
            else
                saved (false);
        });
}

void VexaKorvalaApp::shutdownApplication()
{
    // A quit question still open is answered as closed, which ends its shutdown; else nothing is asked now.
    PromptService::closeOpenPrompts();

    if (! shuttingDown)
        shutdownApplication (false, {});
}

void VexaKorvalaApp::shutdownApplication (bool mayAsk, std::function<void()> done)
{
    // The session is on disk before anything else goes: closing many peers takes its time, and a shutdown cut
    // short meanwhile keeps the last changes. Snapshots the clients asked for are written first.
    FileWriteQueue::get().finishAll();

    if (! engineStarted)
        return stopInOrder (done);

    quitAsking = true;
    saveSessionsAtQuit (mayAsk,
                        [this, done = std::move (done)] (bool saved)
                        {
                            quitAsking = false;

                            if (! saved)
                            {
                                sayNotSavedAtQuit();
                                setApplicationReturnValue (1);
                            }

                            stopInOrder (done);
                        });
}

void VexaKorvalaApp::stopInOrder (const std::function<void()>& done)
{
    Shutdown();

    mixerNetworkServer.stop();
    deskServer.stop();

    shuttingDown = true;
    closeAllWindows();

    uninstallHotKeys();
    PluginWindow::Shutdown();
    uninstallSleepNotifications();

    removeAllPropertyListeners();

    settingsWindows.reset();

    // The engine writes the last sessions when it stops, after the windows have gone: the window's state goes
    // into them all the same.
    if (mixerWindows != nullptr)
        windowStateAtQuit = mixerWindows->getWindowState();

    mixerWindows.reset();
    settings.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();

    MixerServer::Stop (false);
    engineStarted = false;

    MixerServer::RemoveClientDataCallback (clientDataHandle);
    clientDataHandle = nullptr;

    if (done)
        done();
}

//==============================================================================
bool VexaKorvalaApp::runTestLine (const juce::StringArray& words, SingleInstanceChannel::Outcome* outcome)
{
    juce::String whyNot;
    const auto ran = RunTestCommand (words, &whyNot);
    const auto line = words.joinIntoString (" ").quoted();

    if (ran)
    {
        if (outcome != nullptr)
            outcome->send (0, "***** The hardware test " + line + " was carried out");

        return true;
    }

    const auto error = "ERROR: the hardware test " + line + " was not carried out: " + whyNot;
    ProgramLog::error (error);

    if (outcome != nullptr)
        outcome->send (1, error);

    return false;
}

bool VexaKorvalaApp::runLoginItemOption (bool add, SingleInstanceChannel::Outcome* outcome)
{
    juce::Array<juce::File> removed;
    const auto done = add ? addLoginItem() : removeLoginItem (&removed);
    juce::String said;

    if (! done)
        said = add ? "ERROR: Korvala does not start at login: its login item could not be written"
                   : "ERROR: a login item of Korvala could not be removed";
    else if (add)
        said = "***** Korvala starts at login: " + getEntryFile().getFullPathName();
    else if (removed.isEmpty())
        said = "***** Korvala did not start at login: there was no login item to remove";
    else
    {
        juce::StringArray names;

        for (const auto& file : removed)
            names.add (file.getFullPathName());

        said = "***** Korvala no longer starts at login: removed " + names.joinIntoString (", ");
    }

    if (done)
        ProgramLog::trace (said);
    else
        ProgramLog::error (said);

    if (outcome != nullptr)
        outcome->send (done ? 0 : 1, said);

    return done;
}

bool VexaKorvalaApp::handleCommandLine (const juce::StringArray& arguments,
                                        std::shared_ptr<SingleInstanceChannel::Outcome> outcome)
{
    if (isTestLine (arguments))
    {
        if (! MixerServer::IsRunning())
        {
            testLineAtStart = arguments;
            return false;
        }

        // Carried out or not, the test is all the line asks for.
        runTestLine (arguments, outcome.get());
        return true;
    }

    bool handled = false;

    for (const auto& word : arguments)
    {
        if (word.equalsIgnoreCase ("-silent"))
        {
            silent = true;
        }
        else if (word.equalsIgnoreCase ("-quit"))
        {
            // A first launch has nothing to quit: it says so and ends.
            if (! MixerServer::IsRunning())
                ProgramLog::trace ("***** Korvala was not running: there is nothing to quit");

            requestQuit();
            handled = true;
        }
        else if (word.equalsIgnoreCase ("-config") || word.equalsIgnoreCase ("-newsesion"))
        {
            // At the first launch there is no command manager yet: the option only ends the run.
            if (commandManager != nullptr)
                commandManager->invokeDirectly (word.equalsIgnoreCase ("-config") ? (int) AppCommandIDs::settings
                                                                                  : (int) AppCommandIDs::newSession,
                                                false);
            handled = true;
        }
        else if (word.equalsIgnoreCase ("-addlogin"))
        {
            // A first launch ends with its own status; a later launch's outcome is that launch's, not the running
            // program's, whose status says how its own quit went.
            if (! runLoginItemOption (true, outcome.get()) && ! MixerServer::IsRunning())
                setApplicationReturnValue (1);

            // Making the plug-in manager refreshes the list of known plug-ins for the next start. A running mixer
            // server holds the manager (made fresh at its start), which must stay.
            if (! MixerServer::IsRunning())
            {
                MixerPluginManager::getInstance();
                MixerPluginManager::deleteInstance();
            }

            handled = true;
        }
        else if (word.equalsIgnoreCase ("-removelogin"))
        {
            if (! runLoginItemOption (false, outcome.get()) && ! MixerServer::IsRunning())
                setApplicationReturnValue (1);

            handled = true;
        }
        else if (namesSessionFile (word))
        {
            // A session that is missing or does not read is said to be so (openSessionNamed), not passed over.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (word);

            if (MixerServer::IsRunning())
                openSessionNamed (file);
            else
                sessionToLoadAtStart = file;
        }
    }

    return handled;
}

void VexaKorvalaApp::handleLaterLaunch (const juce::StringArray& arguments,
                                        std::shared_ptr<SingleInstanceChannel::Outcome> outcome)
{
    // A quit waits for no prompt or load: it ends them (a file chooser as Cancel) and the program, the rest of its
    // line unheeded, and the later launch hears how it ended once the program has shut down.
    if (asksToQuit (arguments))
    {
        if (outcome != nullptr)
            quitOutcomes.push_back (std::move (outcome));

        systemRequestedQuit();
        return;
    }

    // Work from another process waits while a prompt is open or a session loads, like every outside request.
    MixerServer::RunWhenModelIsFree (
        [arguments, outcome]
        {
            auto* app = getApp();

            if (app == nullptr || app->isShuttingDown())
                return;

            app->silent = false;

            if (! arguments.isEmpty() && app->handleCommandLine (arguments, outcome))
                return;

            // The windows the user closed come back with the mixer window: the rack, and those its close hid.
            if (! app->silent)
            {
                app->CreateWindows();
                app->showMixerWindow();
            }
        });
}

//==============================================================================
void VexaKorvalaApp::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropAppCommand)
    {
        if (const auto command = AppCommandIDs::commandOf (value.asInt64()))
            perform (InvocationInfo ((juce::CommandID) *command));
    }

    if (propertyId == kPropDeviceListChanged && settingsWindows != nullptr)
        settingsWindows->deviceListChanged();
}

CMxBase* VexaKorvalaApp::findMonitorOutput() const
{
    auto* root = MixerServer::GetRoot();
    auto* mixer = root != nullptr ? root->FindChild (kMixer, 0) : nullptr;

    if (mixer == nullptr)
        return nullptr;

    for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
        if (auto* output = static_cast<CMxBase*> (mixer->FindChild (kOutput, i));
            output != nullptr && output->GetIntValue (kPropIOType) == kMonitorIOType)
            return output;

    return nullptr;
}

void VexaKorvalaApp::hotKeyPressed (int hotKeyId)
{
    auto* monitor = findMonitorOutput();

    if (monitor == nullptr)
        return;

    switch (hotKeyId)
    {
        case 0: (void) monitor->SetBoolValue (kPropMute, ! monitor->GetBoolValue (kPropMute), 0); break;

        case 1:
        case 2:
        {
            const auto step = hotKeyId == 1 ? kMonitorLevelStep : -kMonitorLevelStep;
            const auto level = juce::jlimit (0.0f, 1.0f, monitor->GetFloatValue (kPropCRMonitorLevelTapered) + step);
            (void) monitor->SetFloatValue (kPropCRMonitorLevelTapered, level, 0);
            break;
        }

        default: break;
    }
}

void VexaKorvalaApp::systemWillSleep()
{
    MixerServer::Sleep();
}

void VexaKorvalaApp::systemDidWake()
{
    MixerServer::Wake();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> VexaKorvalaApp::SaveClientData (CMxBase*)
{
    if (mixerWindows != nullptr)
        return mixerWindows->getWindowState();

    return windowStateAtQuit != nullptr ? std::make_unique<juce::XmlElement> (*windowStateAtQuit) : nullptr;
}

void VexaKorvalaApp::LoadClientData (CMxBase*, const juce::XmlElement& element)
{
    if (mixerWindows != nullptr)
        mixerWindows->setWindowState (element);
}

//==============================================================================
void VexaKorvalaApp::showMixerWindow()
{
    if (mixerWindows != nullptr)
        mixerWindows->showMixerWindow();
    else
        DesktopWindows::activateApplication();
}

void VexaKorvalaApp::invokeShowMixerWindow()
{
    if (commandManager != nullptr)
        commandManager->invokeDirectly (AppCommandIDs::showMixerWindow, false);
}

void VexaKorvalaApp::closeMixerWindow()
{
    if (mixerWindows != nullptr)
        mixerWindows->closeMixerWindow();
}

void VexaKorvalaApp::fitMixerWindowToScreen()
{
    if (mixerWindows != nullptr)
        mixerWindows->fitMixerWindowToScreen();
}

void VexaKorvalaApp::showSettingsWindow()
{
    DesktopWindows::activateApplication();

    if (settingsWindows != nullptr)
        settingsWindows->showSettingsWindow();
}

void VexaKorvalaApp::closeSettingsWindow()
{
    if (settingsWindows != nullptr)
        settingsWindows->closeSettingsWindow();
}

void VexaKorvalaApp::closeAllWindows()
{
    PluginWindow::CloseAll();
    closeSettingsWindow();
    closeMixerWindow();
    DeleteWindows();
}
