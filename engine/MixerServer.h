#pragma once

#include "mixer/devices/MixerServerDevices.h"
#include "model/MixerServerTree.h"

#include <functional>
#include <memory>

class MixerServerUpdateTimer;
class PipeServerHandle;
struct EngineServices;

namespace juce
{
class UndoManager;
}

/** The engine layer's part of the mixer server, the process-wide module that runs the mixer model: it starts and
    stops the model in a fixed order, drives every object's periodic update (every 20 ms and every second) and
    follows system sleep and wake.

    MixerServer is reopened in each layer that holds a part of it: the tree, its registry and the name tables in
    model/MixerServerTree.h and session files in model/MixerSessionXml.h (model layer), the driver reference and
    the unit list in mixer/devices/MixerServerDevices.h (mixer layer; both included here), session loading and
    the mixer set in MixerSessionLoading.h (engine layer, as this file).

    Everything here runs on the message thread.
*/
namespace MixerServer
{
//==============================================================================
/** Makes and starts the local pipe server of a run (the engine links no network code). */
using PipeServerFactory = std::function<std::unique_ptr<PipeServerHandle>()>;

/** What the caller of Start chooses for one run and keeps owning. */
struct RunSettings
{
    /** Makes the run's pipe server, deleted by Stop. Empty: the run has no pipe server. */
    PipeServerFactory pipeServerFactory;

    /** The application's undo manager, whose history session loads clear; null: none. Not owned: it must outlive
        the run (until Stop has returned). */
    juce::UndoManager* undoManager = nullptr;
};

/** The engine services of the running program: the mixer objects' factories and posted commands, the plug-in
    host's tree-load scope and edit-knob mode, this engine's session loading, reload bookkeeping and session
    control, the application's destination names (ApplicationServices), the real clocks and sleeps. Start installs
    them; tests start from them and replace some hooks. */
EngineServices MakeServices();

/** Starts a run of the model: its engine services (MakeServices), pipe server, name tables, engine preferences,
    device list and driver reference, the input processor, the root, the start-up session of the application's
    session file manager, the stored settings, the update timer; then the mixer state becomes running. What the
    run holds (its timer, pipe server, notices, mixdown mode, sleep state) lives until Stop. Does nothing while a
    run exists. */
void Start (RunSettings settings = {});

/** Ends the run: pipe server and timer deleted, the Default session saved (unless the caller saved it already,
    saveDefaultSession false), the tree destroyed, device list closed, input processor and plug-in manager deleted,
    driver reference released, engine preferences saved, the engine services removed, and what the run held
    destroyed; work that waited for the run (a wake's notice, the mixdown notice) then does nothing. Nothing without
    a run. */
void Stop (bool saveDefaultSession = true);

/** For an end that cannot run Stop (the display went away under the program): writes what Stop keeps, the Default
    session (not while a load runs or after one was abandoned) and the engine preferences, and lets the units keep
    their plug-ins as Stop does, stopping nothing. Nothing when not running. False when the Default session was to
    be written and was not. */
bool SaveBeforeAbruptEnd();

/** True between Start and Stop. */
bool IsRunning();

/** The system goes to sleep: timers stop; unless in mixdown mode the driver may suspend and every mixer suspends
    its plug-ins; the number of connected supported units is remembered. Nothing without a root. */
void Sleep();

/** The system woke: driver reference taken again when needed, the connecting message shown when the same units
    are back, plug-ins resumed (unless in mixdown mode), timers restarted. Nothing without a root. */
void Wake();

/** The update timer, or null while there is none. */
MixerServerUpdateTimer* GetUpdateTimer();

/** Installs what runs after each 20 ms tick, once the walk has made the tick's values (null: nothing): the user
    interface brings its meters up to date there, at the rate the meters change. */
void SetAfterFastTick (void (*handler)());

/** Shows "Connecting to Tolvane..." for the engine preference "MsecToWaitOnHWConnect" milliseconds (at most 30 s)
    and returns at once; connected runs once it has closed, told whether the units have settled: its wait ran out or
    its user closed it (false: a quit, or the engine's stop, closed it first). While it is open the update ticks are
    held when asked. */
void ShowConnectingToHardware (bool pauseTimers, std::function<void (bool settled)> connected);

/** True while a connecting notice holds the update ticks. */
bool AreTicksHeld();

/** True while a connecting notice is open. */
bool IsConnectingToHardware();

/** Asks, then suspends every mixer's plug-ins until the user dismisses the mixdown notice. */
void EnterMixdownMode();

/** Tells the user, then suspends and resumes every mixer's plug-ins. */
void TwiddlePlugins();

/** True while the mixdown notice is open. */
bool IsInMixdownMode();

/** The undo manager of the run (RunSettings), or null. */
juce::UndoManager* GetUndoManager();
} // namespace MixerServer
