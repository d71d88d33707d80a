#pragma once

#include "model/CMxNameTable.h"
#include "model/CMxTypes.h"

#include <functional>
#include <memory>

class CMxBase;
class CVexa2InfoDebugProxy;
class IdentifyLEDSequencer;
class MixerDeviceList;
class MixerServerUpdateTimer;
class PipeServerHandle;

namespace juce
{
class UndoManager;
}

/** The process-wide module that owns the mixer tree: its root, the registry that turns object ids into objects,
    the name tables of session files and remote clients, and the session-dirty mark; it starts and stops the model
    in a fixed order, drives every object's periodic update (every 20 ms and every second), follows system sleep
    and wake, and holds the shared reference to the driver client.

    Everything here runs on the message thread. The root is built by a factory that the root's own layer installs
    (SetRootFactory). Session loading and the mixer set are in MixerSessionLoading.h.
*/
namespace MixerServer
{
//==============================================================================
/** Makes and starts the local pipe server at start; installed by the program (the engine links no network code).
    Without one the server runs without a pipe server. */
using PipeServerFactory = std::function<std::unique_ptr<PipeServerHandle>()>;

/** Installs the pipe server's factory (null: none). */
void SetPipeServerFactory (PipeServerFactory factory);

/** Starts the model: pipe server, name tables, engine preferences, device list and driver reference, the input
    processor, the root, the start-up session of the application's session file manager, the stored settings,
    the update timer; then the mixer state becomes running. Does nothing while running. */
void Start();

/** Stops the model when running: pipe server and timer deleted, the Default session saved, the tree destroyed,
    device list closed, input processor deleted, driver reference released, engine preferences saved. */
void Stop();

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

/** Shows "Connecting to Tolvane..." for the engine preference "MsecToWaitOnHWConnect" milliseconds (at most 30 s),
    with the update timers paused when asked. */
void ShowConnectingToHardware (bool pauseTimers);

/** Asks, then suspends every mixer's plug-ins until the user dismisses the mixdown notice. */
void EnterMixdownMode();

/** Tells the user, then suspends and resumes every mixer's plug-ins. */
void TwiddlePlugins();

/** True while the mixdown notice is open. */
bool IsInMixdownMode();

/** The application's undo manager, handed over before start (not owned); session loads clear its history. */
void SetUndoManager (juce::UndoManager* undoManager);

/** The undo manager handed over, or null. */
juce::UndoManager* GetUndoManager();

//==============================================================================
/** Fills the three name tables: object types, then value types, then the 216 property names, each in ascending
    number order. Calling it again rebuilds them the same way. */
void BuildNameTables();

/** The object-type names ("kRoot" 0 to "kMeter" 7); built on first use if BuildNameTables has not run. */
const CMxNameTable& GetObjectTypeNames();

/** The property names ("kPropType" 0 to "kPropStatus" 215); built on first use. */
const CMxNameTable& GetPropertyNames();

/** The value-type names ("kPTBoolean" 0 to "kPTInt64" 7; 9 has none); built on first use. */
const CMxNameTable& GetPropertyTypeNames();

/** The name of an object type, or the empty text outside the table. */
juce::String GetObjectTypeName (int objectType);

/** The name of a property id, or the empty text outside the table. */
juce::String GetPropertyName (int propertyId);

/** The name of a value type, or the empty text outside the table (such as 9). */
juce::String GetPropertyTypeName (int valueType);

//==============================================================================
/** Enters an object under its object id. An id already present keeps its first entry; an object without an
    assigned id is not entered. Called by CMxBase::AddChild. */
void RegisterObject (CMxBase* object);

/** Removes the entry of this object, if it is the one registered under its id. Called by the CMxBase
    destructor. */
void UnregisterObject (CMxBase* object);

/** The object registered under an id, or null. */
CMxBase* FindObjectById (uint32_t objectId);

/** Empties the registry. */
void ClearRegistry();

//==============================================================================
/** Builds a new root object (whose constructor gives it id 0). Installed by the layer that defines the root. */
using RootFactory = std::function<std::unique_ptr<CMxBase>()>;

/** Installs the factory CreateRoot uses. Until one is installed CreateRoot makes no root. */
void SetRootFactory (RootFactory factory);

/** The root, or null while there is none. */
CMxBase* GetRoot();

/** Deletes any existing root, builds one with the installed factory and registers it under its id. True when a
    root was made. */
bool CreateRoot();

/** Sets kPropMixerState to clearing, empties the registry, removes all the root's children, registers the root
    again and sets kPropMixerState to empty. Without a root it only empties the registry. */
void ResetRoot();

/** Empties the registry, removes all the root's children and deletes the root. */
void DestroyRoot();

//==============================================================================
/** Marks the session modified or clean through the root's MixerSessionDirtyHook; the root applies it only while
    kPropMixerState is running. Does nothing without such a root. */
void SetSessionDirty (bool dirty);

/** True when the root reports the session modified; false without such a root. */
bool IsSessionDirty();

//==============================================================================
/** Hands out a reference to the shared driver client through its proxy: the first call creates the proxy and
    acquires the client of the given kind (CVexa2Info::Acquire); every later call adds a reference to it,
    whatever the kind. */
CVexa2InfoDebugProxy* AcquireDriverRef (bool kind);

/** Gives one reference back and answers how many remain; with the last one the client is released for good and
    the proxy deleted. A null proxy, or one that is not the live proxy, changes nothing and answers 0. */
int ReleaseDriverRef (CVexa2InfoDebugProxy* proxy);

/** The proxy through which the mixer objects reach the driver, or null while no reference is held. */
CVexa2InfoDebugProxy* GetDriverRef();

/** The list of connected supported units and their names; opened at start, closed at stop. */
MixerDeviceList& GetDeviceList();

/** The identify-LED sequencer that the root steps every 20 ms tick. */
IdentifyLEDSequencer& GetIdentifySequencer();

/** Starts the identify-LED sequence for the unit of a hardware id (ignored unless it is a real unit). */
void IdentifyDevice (uint64_t hardwareId);

//==============================================================================
/** The kind of a unit hardware id: 0 for ids that name nothing (0, 32767, and the all-bits-set value that stands
    for "no unit yet"), 1 for 1 to 32766 (a session-only unit without hardware), 2 for 32768 and above (a real
    unit). */
int ClassifyHwId (uint64_t hardwareId);
} // namespace MixerServer
