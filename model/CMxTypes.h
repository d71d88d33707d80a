#pragma once

#include <cstdint>

/** The shared vocabulary of the mixer object model: object kinds, value types, property ids, flags, result codes
    and the callback signatures. Every layer (model, user interfaces, pipe and network servers, session files)
    uses these numbers. */

namespace DMixer
{
class CMxObject;
}

//==============================================================================
/** The kinds of object in the mixer tree. The names ("kRoot"...) appear in session files and remote clients. */
enum CMxObjectType : int32_t
{
    kRoot = 0,
    kMixer = 1,
    kInput = 2,
    kAuxBus = 3,
    kOutput = 4,
    kEffect = 5,
    kParameter = 6,
    kMeter = 7
};

/** Number of object kinds; valid object types are 0 to kNumObjectTypes - 1. */
constexpr int kNumObjectTypes = 8;

//==============================================================================
/** What the first bytes of a property's value buffer hold. */
enum CMxPropertyType : int32_t
{
    kPTBoolean = 0,    ///< 32-bit signed integer, 0 or 1
    kPTFloat = 1,      ///< 32-bit IEEE float
    kPTInt = 2,        ///< 32-bit signed integer
    kPTString = 3,     ///< NUL-terminated UTF-8, at most 1023 bytes plus the NUL
    kPTObjectID = 4,   ///< 32-bit object id
    kPTObjectType = 5, ///< 32-bit CMxObjectType
    kPTPointer = 6,    ///< 64-bit in-process pointer
    kPTInt64 = 7,      ///< 64-bit integer
    kPTReserved = 8,   ///< no property has this type; has no name
    kPTNameList = 9    ///< a new juce::StringPairArray the reader takes (CMxValueBuffer::TakeNameList); has no name
};

/** Number of named value types (kPTBoolean to kPTInt64). */
constexpr int kNumNamedPropertyTypes = 8;

//==============================================================================
/** The flag bits of a property's descriptor row. */
enum CMxPropertyFlags : int32_t
{
    kPFReadOnly = 1,  ///< reported as "readonly"; the classes set such values themselves so listeners are told
    kPFNoRemote = 2,  ///< reported as "noremote"
    kPFPersistent = 4 ///< a change marks the session dirty
};

//==============================================================================
/** Who outside the program may set a property, and why: the "outside" column of the property table. Peers are the
    clients of port 4710 (in every wire form) and of the pipes; documents are sessions, snapshots, channel strip
    presets and desk downloads. The program's own code and its window set properties directly, past this rule. */
enum class CMxOutsideRule : int32_t
{
    mix,        ///< peers and documents: a setting of the mix or the units the window, its settings or the rack offer
    action,     ///< peers: a momentary action the window or the rack offers (clearing meters, solos, error counts)
    machine,    ///< peers, as far as other hosts may: acts on this machine (application commands, the network server)
    namesFile,  ///< peers, as far as other hosts may: names a session, snapshot or preset file to load
    layout,     ///< documents: the units, templates and channels a document is laid out for
    stored,     ///< documents: a setting sessions keep that no window or rack control offers
    notOffered, ///< no one: a setting no window or rack control offers (the hardware tests set some)
    unitReport, ///< no one: what the units report (meters, clock lock, switches, front panel, temperature, loads)
    kept,       ///< no one: what the program keeps for itself (its state, the modified flag, identities, counts)
    inProcess,  ///< no one: an in-process value (a pointer, a name list, the raw form of a posted command)
    unused      ///< no one: no object holds it
};

//==============================================================================
/** The property ids 0 to 215, generated from the property table rows; kNumProperties (216) means no property. */
enum CMxPropertyID : int32_t
{
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside) name = id,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
    kNumProperties
};

static_assert (kNumProperties == 216, "the property table has 216 rows");

/** The id that stands for no property. */
constexpr int kNoProperty = kNumProperties;

//==============================================================================
/** The results of the object interface: 0 for success, negative for failure. */
enum CMxResult : int32_t
{
    kMxSuccess = 0,
    kMxErrProperty = -1,      ///< property id out of range, or not handled by the object
    kMxErrValueType = -2,     ///< a typed accessor does not match the property's value type
    kMxErrValueRejected = -3, ///< value not accepted (unsupported rate, hardware id naming no unit...)
    kMxErrCommand = -4,       ///< posted command failed or not recognised
    kMxErrSession = -5,       ///< session load or parse failure, or a load the user cancelled
    kMxErrNotFound = -7,      ///< null argument, or object not found
    kMxErrNotSupported = -8,  ///< operation not supported by this object
    kMxErrNoDriver = -9,      ///< no driver open
    kMxRemoveCallback = -13,  ///< answered by a property-change callback to be removed
    kMxAbortLoad = -14,       ///< answered by a property setter to abort the session load in progress
    kMxPending = -15,         ///< answered by a property setter whose change goes on once the user has answered a
                              ///< question: nothing is stored or announced now, and the set answers 0
    kMxUnchanged = -16        ///< answered by a property setter that stored nothing and refuses nothing (a setting
                              ///< another object holds): the set answers 0 and nothing is marked or announced
};

//==============================================================================
/** The root's kPropMixerState. The session is marked dirty only while it is kMixerStateRunning. */
enum CMxMixerState : int32_t
{
    kMixerStateEmpty = 0,
    kMixerStateRunning = 1,
    kMixerStateLoading = 2,
    kMixerStateClearing = 3
};

//==============================================================================
/** The mixer templates: a mixer's kPropMixerTypeId. */
enum CMxMixerTypeId : int32_t
{
    kMixerTypeTalvern = 0,
    kMixerTypeT16 = 1,
    kMixerTypePellorin = 2,
    kMixerTypeM64 = 3 ///< the 64-channel MADI unit
};

/** Number of mixer templates; valid mixer type ids are 0 to kNumMixerTypes - 1. */
constexpr int kNumMixerTypes = 4;

/** What an input or output carries: its kPropIOType. */
enum CMxIOType : int32_t
{
    kMicIOType = 0,     ///< microphone input
    kLineIOType = 1,    ///< line-level input, or line output with a reference-level switch
    kDigitalIOType = 2, ///< S/PDIF or AES
    kAdatIOType = 3,
    kHeadphoneIOType = 5, ///< headphone and cue outputs, with a mix source and (some units) a destination
    kMonitorIOType = 6,   ///< the monitor (control-room) output
    kVirtualIOType = 7,
    kMadiIOType = 8,
    kNoIOType = 9 ///< an input's type until its template or session sets one
};

/** What a headphone output plays: its kPropMixInSource (the monitor output takes 1 to 4 for the mix of the
    headphone output on hardware index 2, 4, 24 or 26). */
enum CMxMixInSource : int32_t
{
    kMixInMonitorMix = 0, ///< the monitor mix
    kMixInCueMix = 2      ///< the output's own headphone (cue) mix
};

/** Where the units take their clock from: the root's kPropClockSource. */
enum CMxClockSource : int32_t
{
    kClockSourceInternal = 0,
    kClockSourceWordClock = 1,
    kClockSourceAdat = 2,
    kClockSourceSpdif = 3,
    kClockSourceMadi = 4
};

/** What a unit hardware id names (MixerServer::ClassifyHwId). */
enum CMxHwIdClass : int32_t
{
    kHwIdNone = 0,        ///< 0, 32767 and the all-bits-set "no unit yet": nothing
    kHwIdSessionOnly = 1, ///< 1 to 32766: a unit of the session only, without hardware
    kHwIdUnit = 2         ///< 32768 and above: a real unit
};

//==============================================================================
/** The reason passed to object-change callbacks. */
enum CMxObjectChangeReason : int32_t
{
    kObjectChildrenChanged = 0,
    kObjectDestroyed = 1
};

//==============================================================================
/** Size in bytes of the value buffer every property value crosses the object interface in. */
constexpr int kMxValueBufferSize = 1024;

/** The object id that marks an id not yet assigned. Never handed out. */
constexpr uint32_t kMxUnassignedObjectId = 0x12345678u;

/** The root's object id. */
constexpr uint32_t kMxRootObjectId = 0;

/** Called after a property changed: (property id, the 1024-byte value, user data, the object). Answering
    kMxRemoveCallback removes the registration; any other answer is ignored. */
typedef int (*CMxPropertyChangeCallback) (int propertyId, const void* value, void* userData, DMixer::CMxObject* object);

/** Called when an object's children changed (kObjectChildrenChanged) or it is being destroyed
    (kObjectDestroyed): (object, reason, user data). */
typedef void (*CMxObjectChangeCallback) (DMixer::CMxObject* object, int reason, void* userData);

/** The handle of a callback registration; only ever compared, never dereferenced by callers. */
typedef void* CMxCallbackHandle;
