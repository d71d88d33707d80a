// The mixer server's start and stop in their fixed order, system sleep and wake, and its modal operations.

#include "engine/MixerServer.h"

#include "device/CVexa2Info.h"
#include "engine/ConnectingToHardwareMessage.h"
#include "engine/MixerServerUpdateTimer.h"
#include "engine/MixerSessionLoading.h"
#include "engine/PipeServerHandle.h"
#include "engine/ServerRun.h"
#include "engine/SessionFileManager.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/commands/CommandFileMoves.h"
#include "mixer/commands/PostedCommandRegistry.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/objects/CreateMixerObject.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/ServerUnits.h"
#include "mixer/factorytests/FactoryTestCommands.h"
#include "mixer/devices/MixerClock.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "mixer/plugins/StEffectLoader.h"
#include "mixer/objects/MixerSessionControl.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/EngineServices.h"
#include "model/GlobalSettings.h"
#include "model/MixerSessionXml.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/files/MoveJournal.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/prompt/PromptService.h"
#include "sdk/tcat/host/tools/pal_notify/scenario_feed.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
constexpr int kLongestConnectingWait = 30000;

ServerRun* run()
{
    // Null outside a run. The plain pointer does not keep the run alive, so callbacks that fire
    // later capture a weak pointer from currentRun() instead.
    return ServerRun::current().get();
}

std::shared_ptr<ServerRun>& currentRun()
{
    return ServerRun::current();
}

GlobalSettings& settings()
{
    return *GlobalSettings::getInstance();
}

// Collects the mixers afresh on each call. The pointers are not owned, so code that runs after a
// notice has closed must call this again rather than keep an old list.
std::vector<CMxMixer*> mixersByIndex()
{
    std::vector<CMxMixer*> mixers;

    for (auto* object : CMxBase::ChildrenOf (MixerServer::GetRoot(), kMixer))
        if (auto* mixer = dynamic_cast<CMxMixer*> (object))
            mixers.push_back (mixer);

    return mixers;
}

void suspendPlugins (const std::vector<CMxMixer*>& mixers)
{
    for (auto* mixer : mixers)
        mixer->SuspendPlugins();
}

void resumePlugins (const std::vector<CMxMixer*>& mixers)
{
    for (auto* mixer : mixers)
        mixer->ResumePlugins();
}

// The end of a wake: the driver and plug-ins resume (unless the wake came in mixdown mode) and the timers run again.
void resumeAfterWake (ServerRun& server, bool inMixdownMode)
{
    // The mode is passed in rather than read from the server: after a wait, Wake hands over the
    // value it captured when the notice was opened.
    if (! inMixdownMode)
    {
        // Counterpart of the Suspend in Sleep, under the same preference; the driver resumes
        // before the plug-ins do.
        if (server.units != nullptr && settings().GetDontDeallocatePluginsOnSleep())
            server.units->GetDriverRef()->GetDriver()->Resume();

        resumePlugins (mixersByIndex());
    }

    // The timers restart in mixdown mode too, since Sleep stops them in either case.
    if (server.updateTimer != nullptr)
        server.updateTimer->startTimers();
}

// The first monitor output of every mixer gets the stored monitor level and S/PDIF mirroring. Here and in
// applyStoredSettings a stored value that is refused leaves the object's own.
void applyMonitorSettings()
{
    for (auto* mixer : mixersByIndex())
    {
        for (int i = 0, n = mixer->NumChildrenOfType (kOutput); i < n; ++i)
        {
            auto* output = mixer->FindChild (kOutput, i);

            if (output->GetIntValue (kPropIOType) != kMonitorIOType)
                continue;

            (void) output->SetFloatValue (kPropCRMonitorLevel, (float) settings().GetCRMonitorLevel(), 0);
            (void) output->SetBoolValue (kPropCRToSPDIF, settings().GetCRToSPDIF(), 0);
            // Only the first match counts: with outputs of type line, monitor, monitor, the second
            // gets the stored values and the third keeps its own.
            break;
        }
    }
}

// Start calls this after the start-up session has loaded, so an accepted stored value replaces the
// one the load left in the root.
void applyStoredSettings (CMxBase& root)
{
    (void) root.SetIntValue (kPropBufferSize, settings().GetBufferSize(), 0);
    (void) root.SetIntValue (kPropSampleRate, settings().GetSampleRate(), 0);
    (void) root.SetIntValue (kPropClockSource, settings().GetClockSource(), 0);
    (void) root.SetIntValue (kPropMaxDelayComp, settings().GetMaxDelayComp(), 0);
    (void) root.SetInt64Value (kPropClockMasterHwId, (int64_t) settings().GetClockMasterHwId(), 0);
    (void) root.SetBoolValue (kPropPTMode, settings().GetPTMode(), 0);
    (void) root.SetIntValue (kPropClipHold, settings().GetClipHold(), 0);
    (void) root.SetIntValue (kPropPeakHold, settings().GetPeakHold(), 0);
}

// What the mixer objects reach of the running engine.
class EngineSessionControl : public MixerSessionControl
{
public:
    void NewSession (int mixerTypeId, uint64_t hardwareId) override
    {
        // The namespace qualifier is needed here and in the overrides below: without it the name
        // would resolve to the override itself and recurse.
        MixerServer::NewSession (mixerTypeId, hardwareId);
    }
    void AddMixer (int mixerTypeId) override { MixerServer::AddMixer (mixerTypeId); }
    void RemoveMixer (CMxBase* mixer) override { MixerServer::RemoveMixer (mixer); }

    CMxBase* LoadDefaultSessionForType (int mixerTypeId, uint64_t hardwareId, bool add) override
    {
        return MixerServer::LoadDefaultSessionForType (mixerTypeId, hardwareId, add);
    }

    void SyncMergedMixerInputs (CMxBase* mixer) override { MixerServer::SyncMergedMixerInputs (mixer); }

    bool WasHardwareOnlineBeforeReload (uint64_t hardwareId) override
    {
        return MixerServer::WasHardwareOnlineBeforeReload (hardwareId);
    }

    void ShowConnectingToHardware (bool pauseTimers, std::function<void (bool)> connected) override
    {
        MixerServer::ShowConnectingToHardware (pauseTimers, std::move (connected));
    }
};

void loadSessionThroughFileManager (const juce::File& file, bool askToSave, std::function<void (int)> loaded)
{
    if (auto* manager = ApplicationServices::get().getSessionFileManager())
        return manager->LoadSession (file, askToSave, std::move (loaded));

    // Without a file manager nothing can load, but the caller still gets its answer, as an error
    // code, and is not left waiting.
    if (loaded)
        loaded (kMxErrSession);
}
} // namespace

//==============================================================================
std::shared_ptr<ServerRun>& ServerRun::current()
{
    // Never destroyed: a program that ends without Stop (its display gone) leaves the run to the end of the process
    // rather than to static destruction, after the framework has shut down.
    static auto& run = *new std::shared_ptr<ServerRun>();
    // Returned by reference, because Start assigns the pointer and Stop resets it through this
    // same function.
    return run;
}

//==============================================================================
EngineServices MixerServer::MakeServices()
{
    EngineServices services;

    MixerObjectFactory::AddTo (services);
    services.sessionTreeLoader =
        [] (juce::XmlElement& tree, uint64_t hardwareId, bool add, std::function<void (int)> loaded)
    { LoadFromSessionXml (tree, hardwareId, add, std::move (loaded)); };
    services.treeLoadScope = &StEffectLoader::RunTreeLoad;
    // Answers false while the application has no session file manager.
    services.isolateStateQuery = []
    {
        const auto* manager = SessionFileManager::GetApplicationManager();
        return manager != nullptr && manager->IsKeepingIsolateState();
    };
    services.loadAbandonQuery = &QuitSignals::isQuitRequested;

    services.commandMaker = PostedCommandRegistry::MakeCommandMaker ({ &FactoryTestCommands::Make });
    services.sessionFileLoader = &loadSessionThroughFileManager;
    services.editKnobModeHandler = &setVSTEditKnobMode;
    services.destinationNamer = [] (int mixerTypeId, bool stereo, int code)
    { return ApplicationServices::get().getOutputDestinationName (mixerTypeId, stereo, code); };

    services.isSessionLoaded = [] { return IsSessionLoaded(); };
    services.isReloadInProgress = [] { return IsReloading(); };
    services.wasPhantomOnBeforeReload = [] (CMxBase& input) { return WasPhantomOnBeforeReload (&input); };
    services.runAfterReload = [] (std::function<void()> question) { RunWhenModelIsFree (std::move (question)); };
    // During a run the services share the run's held work, so the dropAll in Stop reaches whatever
    // was queued through them. Outside a run they get a list of their own.
    services.heldWork = run() != nullptr ? run()->heldWork : MakeHeldWork();
    services.sessionControl = std::make_shared<EngineSessionControl>();

    services.tickSource = &MixerClock::GetRealTickMilliseconds;
    services.millisecondSource = &MixerClock::GetRealMillisecondCounter;
    // Really blocks the calling thread; tests can replace this hook to avoid the delay.
    services.rootWait = [] (int milliseconds) { juce::Thread::sleep (milliseconds); };
    services.inputWait = services.rootWait;
    return services;
}

void MixerServer::Start (RunSettings runSettings)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (run() != nullptr)
        return;

    // The run is published before anything else is built, because later steps look it up through
    // run(): MakeServices, for one, takes heldWork from it, which is why that is set first.
    currentRun() = std::make_shared<ServerRun>();
    auto& server = *run();
    server.heldWork = MakeHeldWork();
    server.undoManager = runSettings.undoManager;

    if (runSettings.pipeServerFactory)
        server.pipeServer = runSettings.pipeServerFactory();

    BuildNameTables();
    // Loaded before the root exists; the stored values are applied to it further down.
    settings().Load();

    // Installed before CreateRoot, so that the root is made with the services already in place.
    EngineServices::Install (MakeServices());

    // The simulated bus follows the simulated units from before the DICE system opens with the root.
    tcat::dice::scenario_feed::start();
    server.units = std::make_unique<ServerUnits>();
    server.inputProcessor = MixerPluginManager::getInstance()->CreateChannelPlugin (0);

    ResetRoot();
    CreateRoot();

    // File commands a kill cut short are undone (or finished) first, so every file has a name the user knows
    // before any is read.
    MoveJournal::finishLeftovers();
    CommandFileMoves::RemoveUnfinishedSaves (Rack_Utils::GetSnapshotsFolder (false));

    // Without a manager no start-up session is loaded, and the root stays as CreateRoot made it.
    if (auto* manager = SessionFileManager::GetApplicationManager())
        manager->LoadStartupSession();

    // Fetched after the load rather than before it, so a root that the load replaced or removed is
    // not used.
    auto* root = GetRoot();

    if (root != nullptr)
        applyStoredSettings (*root);

    // Made only after the stored settings are in the root, so none of its ticks can come before
    // them.
    server.updateTimer = std::make_unique<MixerServerUpdateTimer>();

    applyMonitorSettings();
    // Both ticks are run once by hand, so the first values exist at once instead of after 20 ms
    // and a second.
    server.updateTimer->timerCallback (MixerServerUpdateTimer::kFastTimer);
    server.updateTimer->timerCallback (MixerServerUpdateTimer::kSlowTimer);

    // Running first, so the loads that units found now may start end with the mixer state running too.
    server.running = true;

    if (root != nullptr)
        (void) root->SetIntValue (kPropMixerState, kMixerStateRunning, 0);
}

void MixerServer::Stop (bool saveDefaultSession)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (run() == nullptr)
        return;

    // Refers into the run itself and is valid only until currentRun() is reset at the end.
    auto& server = *run();

    // The list is emptied before the loop, so a callback started by cancel may change noticesShown
    // without disturbing the iteration. Notices that have already closed fail to lock and are
    // skipped.
    for (const auto& notice : std::exchange (server.noticesShown, {}))
        if (const auto open = notice.lock())
            open->cancel();

    // The pipe server and the timer go first, so no tick of the timer comes while the session is
    // saved and the tree is torn down.
    server.pipeServer.reset();
    server.updateTimer.reset();

    // Must come before DestroyRoot, since the tree is what gets written. After an abandoned load
    // the Default session on disk is left as it was.
    if (saveDefaultSession && ! WasLoadAbandoned())
        SaveDefaultSession();

    // Done while the root still stands, so that the units keep their plug-ins when the tree is
    // destroyed.
    if (server.units != nullptr && settings().GetDontDeallocatePluginsOnQuit())
        server.units->GetDriverRef()->GetDriver()->Suspend();

    DestroyRoot();
    tcat::dice::scenario_feed::stop();
    // The input processor came from the plug-in manager, so it is handed back before the manager
    // is deleted.
    MixerPluginManager::DeletePlugin (std::move (server.inputProcessor));

    // The manager Start made (or found) goes too, so a later start lists the plug-ins folder as it is then.
    MixerPluginManager::deleteInstance();

    // Released only after the tree is gone, the reverse of Start, which makes the units before the
    // root.
    server.units.reset();
    server.heldWork->dropAll ("the mixer stopped before it could be carried out");
    EngineServices::Remove();
    // Saved near the end, so preferences changed during the teardown are written as well.
    settings().Save();
    // From here the weak pointers held by open notices no longer lock, and their callbacks do
    // nothing.
    currentRun().reset();
}

bool MixerServer::SaveBeforeAbruptEnd()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! IsRunning())
        return true;

    auto& server = *run();

    // Evaluated left to right: during a reload or after an abandoned load the save is skipped and
    // the result is true. Otherwise SaveDefaultSession decides; if it fails, the function answers
    // false but still suspends the driver and saves the preferences.
    const bool saved = IsReloading() || WasLoadAbandoned() || SaveDefaultSession();

    if (server.units != nullptr && settings().GetDontDeallocatePluginsOnQuit())
        server.units->GetDriverRef()->GetDriver()->Suspend();

    settings().Save();
    return saved;
}

bool MixerServer::IsRunning()
{
    // The run exists before it counts as running: during Start this is false until the first ticks
    // are done, and it stays true until Stop drops the run.
    return run() != nullptr && run()->running;
}

MixerServerUpdateTimer* MixerServer::GetUpdateTimer()
{
    // The pointer belongs to the run and dies in Stop, so callers should ask again rather than
    // keep it.
    return run() != nullptr ? run()->updateTimer.get() : nullptr;
}

juce::UndoManager* MixerServer::GetUndoManager()
{
    return run() != nullptr ? run()->undoManager : nullptr;
}

//==============================================================================
void MixerServer::Sleep()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (run() == nullptr || GetRoot() == nullptr)
        return;

    auto& server = *run();

    // Stopped first, so no timer tick reaches the mixers while their plug-ins are suspended.
    if (server.updateTimer != nullptr)
        server.updateTimer->stopTimers();

    // In mixdown mode the plug-ins are already suspended, and closing the mixdown notice is what
    // resumes them.
    if (! server.mixdownMode)
    {
        if (server.units != nullptr && settings().GetDontDeallocatePluginsOnSleep())
            server.units->GetDriverRef()->GetDriver()->Suspend();

        suspendPlugins (mixersByIndex());
    }

    server.devicesAtSleep = GetDeviceList().CountSupportedDevices();
    // Makes the notice of an earlier wake stale. If this sleep makes the count 1, the next wake
    // captures 1; another sleep makes it 2, and the first notice then finds 1 against 2 and
    // resumes nothing.
    ++server.wakeGeneration;
}

void MixerServer::Wake()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (run() == nullptr || GetRoot() == nullptr)
        return;

    auto& server = *run();

    // With 2 units at sleep and 2 now, the resume waits for the notice. With 2 then and 1 now, or
    // with none now, there is nothing to wait for and it resumes at once.
    const auto devices = GetDeviceList().CountSupportedDevices();

    // With the same units back the driver and plug-ins resume once they have settled, unless the system sleeps
    // again meanwhile or the run ends.
    if (devices != 0 && devices == server.devicesAtSleep)
        ShowConnectingToHardware (false,
                                  [woken = std::weak_ptr<ServerRun> (currentRun()), generation = server.wakeGeneration,
                                   mixdown = server.mixdownMode] (bool settled)
                                  {
                                      // The weak capture keeps the notice from prolonging the run;
                                      // once locked, the run lives until this callback returns.
                                      const auto stillRunning = woken.lock();

                                      if (settled && stillRunning != nullptr && GetRoot() != nullptr
                                          && stillRunning->wakeGeneration == generation)
                                          resumeAfterWake (*stillRunning, mixdown);
                                  });
    else
        resumeAfterWake (server, server.mixdownMode);
}

//==============================================================================
void MixerServer::ShowConnectingToHardware (bool pauseTimers, std::function<void (bool)> connected)
{
    // The notice counts as open in its run, and holds the ticks when asked, until it closes or is dropped
    // unanswered. Outside a run there are no ticks to hold and nothing counts it.
    struct OpenNotice
    {
        // The constructor counts up and the destructor counts down, so an instance must never be
        // copied: the copy would count down without having counted up. It is therefore shared
        // through a shared_ptr.
        OpenNotice (std::weak_ptr<ServerRun> shownIn, bool holdTicks)
            : owner (std::move (shownIn))
            , holdsTicks (holdTicks)
        {
            count (1);
        }

        ~OpenNotice() { count (-1); }

        void count (int step) const
        {
            // A notice that outlives its run finds no owner and changes nothing, so it cannot
            // disturb the counters of a later run.
            if (const auto server = owner.lock())
            {
                server->connectingNotices += step;
                // A count rather than a flag, so that notices can overlap: with two holding the
                // ticks it is 2, and the ticks go on only when both have closed.
                server->ticksHeld += holdsTicks ? step : 0;
            }
        }

        const std::weak_ptr<ServerRun> owner;
        const bool holdsTicks;
    };

    // Shared because std::function needs a callable it can copy, and OpenNotice has to be counted
    // once however many copies are made.
    auto hold = std::make_shared<OpenNotice> (currentRun(), pauseTimers);
    // A preference of 45000 waits 30000 ms, and a negative one waits 0.
    const auto wait = juce::jlimit (0, kLongestConnectingWait, settings().GetMsecToWaitOnHWConnect());
    auto notice = ConnectingToHardwareMessage::show (wait,
                                                     [hold, connected = std::move (connected)] (bool settled) mutable
                                                     {
                                                         // Let go before connected runs, so that the callback
                                                         // no longer finds this notice counted as open or
                                                         // holding the ticks.
                                                         hold.reset();

                                                         if (connected)
                                                             connected (settled);
                                                     });

    if (auto* server = run())
    {
        auto& shown = server->noticesShown;
        // Closed notices are cleared out on each call, so the list does not grow over a long run.
        shown.erase (std::remove_if (shown.begin(), shown.end(), [] (const auto& n) { return n.expired(); }),
                     shown.end());
        // Recorded so that Stop can cancel it. If the notice could not be shown the entry is
        // already expired, and Stop passes over it.
        shown.push_back (std::move (notice));
    }
}

bool MixerServer::AreTicksHeld()
{
    return run() != nullptr && run()->ticksHeld > 0;
}

bool MixerServer::IsConnectingToHardware()
{
    return run() != nullptr && run()->connectingNotices > 0;
}

void MixerServer::EnterMixdownMode()
{
    PromptService::get().askOkCancel (
        PromptService::Icon::warning, "Korvala - Enter Mixdown Mode",
        "Entering mixdown mode will disable all currently running plugins in the Korvala, as well as ASIO inputs. "
        "This is not very well tested and might either not work, or break things in mysterious ways. Are you sure "
        "you want to do this?",
        "OK", "Cancel",
        [asked = std::weak_ptr<ServerRun> (currentRun())] (bool ok)
        {
            // The run may have ended while the question was open; then, as after Cancel, nothing
            // is suspended.
            const auto server = asked.lock();

            if (! ok || server == nullptr || ! server->running)
                return;

            // Sleep and Wake read this flag to leave the driver and the plug-ins alone while the
            // mode lasts.
            server->mixdownMode = true;
            suspendPlugins (mixersByIndex());

            // The mode lasts as long as its notice; the mixers are asked again as it closes: a mixer removed
            // meanwhile is not touched.
            PromptService::get().askQuestion (
                PromptService::Icon::none, "Korvala",
                "In mixdown mode! All Korvala plugins and ASIO inputs are temporarily disabled. They will be "
                "re-enabled when you dismiss this dialog box.",
                { "OK" },
                [entered = std::weak_ptr<ServerRun> (server)] (int)
                {
                    // Checked again, because the second notice may close long after the first. The
                    // button index is ignored: however it is answered, the mode ends.
                    const auto stillRunning = entered.lock();

                    if (stillRunning == nullptr || ! stillRunning->running)
                        return;

                    resumePlugins (mixersByIndex());
                    stillRunning->mixdownMode = false;
                });
        });
}

void MixerServer::TwiddlePlugins()
{
    PromptService::get().showMessage (
        PromptService::Icon::info, "Korvala - Twiddle Plugins",
        "This will suspend and then immediately resume all currently running plugins in the Korvala (including input "
        "header plugins). This can sometimes cause plugins to become 'unwedged' when problems occur. If you run into "
        "a case where plugins stop working, and twiddling fixes them, report a bug.");

    // One list serves both passes, and every mixer is suspended before any resumes: with A and B
    // the order is suspend A, suspend B, resume A, resume B.
    const auto mixers = mixersByIndex();
    suspendPlugins (mixers);
    resumePlugins (mixers);

    // All mixers have just been resumed, so the run no longer counts as being in mixdown mode.
    if (auto* server = run())
        server->mixdownMode = false;
}

bool MixerServer::IsInMixdownMode()
{
    return run() != nullptr && run()->mixdownMode;
}
