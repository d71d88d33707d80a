#pragma once

#include "model/CMxNameTable.h"
#include "model/CMxTypes.h"

#include <functional>
#include <memory>

class CMxBase;

/** The model layer's part of the mixer server, the part the object model stands on: the root and the registry that turns object ids into
    objects, the name tables of session files and remote clients, the session-dirty mark and the kinds of hardware
    ids. The server's start, stop, sleep and wake are in engine/MixerServer.h; the driver reference and the unit
    list in mixer/devices/MixerServerDevices.h.

    Everything here runs on the message thread. The root is built by the engine services' rootFactory, which the
    root's own layer makes.
*/
namespace MixerServer
{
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
/** The root, or null while there is none. */
CMxBase* GetRoot();

/** Deletes any existing root, builds one with the engine services' root factory and registers it under its id.
    True when a root was made; without a factory none is. */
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

/** Counts every change that marks the session modified (each SetSessionDirty (true)), whether or not it was
    modified before: work asked for before a change can tell that the mix moved on. */
uint64_t GetSessionEditCount();

/** While one lives, SetSessionDirty (true) neither marks the session modified nor counts an edit: for values the
    program works out again from others (the sends resent for a unit that comes online), which change nothing anyone
    made. Scopes nest. */
class ProgramOwnChanges
{
public:
    ProgramOwnChanges() noexcept;
    ~ProgramOwnChanges();

    ProgramOwnChanges (const ProgramOwnChanges&) = delete;
    ProgramOwnChanges& operator= (const ProgramOwnChanges&) = delete;
};

//==============================================================================
/** The kind of a unit hardware id: kHwIdNone for ids that name nothing (0, 32767, and the all-bits-set value that
    stands for "no unit yet"), kHwIdSessionOnly for 1 to 32766 (a session-only unit without hardware), kHwIdUnit for
    32768 and above (a real unit). */
CMxHwIdClass ClassifyHwId (uint64_t hardwareId);
} // namespace MixerServer
