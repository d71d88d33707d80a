#pragma once

#include <cstddef>
#include <cstdint>

/** The records and selectors that the host and the DSP plug-ins exchange through their vendor-specific calls.

    The records are little-endian with fixed byte offsets; the static assertions below hold them to those offsets,
    so both sides may copy them with memcpy. Selectors of four characters carry the first character in the most
    significant byte ('CHCC' is 0x43484343). The host's calls travel as a plug-in's vendor-specific dispatcher call
    (opcode 50), the plug-in's requests as the host's vendor-specific callback (opcode 35); the edit-knob mode has a
    dispatcher opcode of its own (61), which VexaPluginInstance::setEditKnobMode stands for.
*/
namespace VexaVendorCall
{
/** Host to plug-in: the query with value 0 (channel plug-in query) or 1 (delay compensation exceeded); the
    pointer names a 32-bit answer. A non-zero result and a non-zero answer mean yes. */
constexpr int32_t query = 506;

/** Host to plug-in: the chain changed; the value is the process-wide change count, the pointer null. */
constexpr int32_t chainChanged = 0x43484343; // 'CHCC'

/** Host to plug-in: does the plug-in work as a custom preamp? The pointer names a 64-bit answer: 1 or 2 with a
    non-zero result mean yes. */
constexpr int32_t preampSupport = 0x43485350; // 'CHSP'

/** Host to plug-in: the pointer names the input's PreampHostInterface. */
constexpr int32_t preampInterface = 0x43485049; // 'CHPI'

/** Plug-in to host: fill the PluginHostInfo the pointer names; 1 when filled, 0 when refused. */
constexpr int32_t hostInfo = 0x4348474D; // 'CHGM'

/** Plug-in to host: fill the PluginNeighbourInfo the pointer names; 1 when filled, 0 when refused. */
constexpr int32_t neighbourInfo = 0x4348474E; // 'CHGN'
} // namespace VexaVendorCall

/** What the host tells a plug-in about its channel ('CHGM'). The plug-in sets the size; the host fills the rest. */
struct PluginHostInfo
{
    int64_t size;              ///< set by the plug-in, at least 56
    int64_t version;           ///< 1
    int64_t unitHardwareId;    ///< the unit's hardware id while it is online, else 0
    int64_t firstSyncChannel;  ///< the channel's sync channel index
    int64_t secondSyncChannel; ///< 32 for a mono chain, else the next sync channel
    uint8_t marked;            ///< 1 when the asking plug-in is the chain's marked plug-in
    uint8_t unused[7];         ///< never written by the host
    int64_t delayCompGroup;    ///< the chain's delay-compensation group, sign-extended
};

/** What the host tells a plug-in about its neighbours in the chain ('CHGN'). */
struct PluginNeighbourInfo
{
    int64_t size;           ///< at least 64 on entry; the host sets 64
    int64_t linkFlags;      ///< 3 when the plug-in has a neighbour in the chain, else 1
    int64_t fixedA;         ///< 0x80000000
    int64_t fixedB;         ///< 0x80000000
    int64_t previousEffect; ///< the effect record of the plug-in before it, 0 for none
    int64_t nextEffect;     ///< the effect record of the plug-in after it, 0 for none
    int64_t fixedC;         ///< 1
    int64_t fixedD;         ///< 1
};

/** The interface an input hands to its custom preamp plug-in ('CHPI'): the plug-in reads and writes the input's
    properties through it. Every callback receives the context first. */
struct PreampHostInterface
{
    /** Called after a watched property changed: (property id, value, user data, object); returns a result. */
    using PropertyCallback = int32_t (*) (int32_t propertyId, void* value, void* userData, void* object);

    using SetProperty = int32_t (*) (void* context, int32_t propertyId, void* value);
    using GetProperty = int32_t (*) (void* context, int32_t propertyId, void* value);
    using AddCallback = int32_t (*) (void* context, int32_t propertyId, PropertyCallback callback, void* userData,
                                     void** handle);
    using RemoveCallback = int32_t (*) (void* context, int32_t propertyId, void* handle);

    int32_t size;          ///< 48
    int32_t version;       ///< 0x10001
    void* context;         ///< the owning input
    SetProperty set;       ///< writes a property of the input
    GetProperty get;       ///< reads a property of the input
    AddCallback add;       ///< watches a property of the input
    RemoveCallback remove; ///< stops watching
};

/** The time information the host shares with every plug-in of the process. */
struct VexaHostTimeInfo
{
    static constexpr int32_t transportPlaying = 0x2; ///< flag: the transport runs
    static constexpr int32_t tempoValid = 0x400;     ///< flag: the tempo field holds the tempo

    double tempo = 120.0; ///< beats per minute
    int32_t flags = 0;    ///< the flags above
};

class VexaPluginInstance;

/** A plug-in's effect record: what the host and other plug-ins may read about it directly. */
struct VexaEffectRecord
{
    static constexpr int32_t expectedMagic = 0x56784678; // 'VxFx'

    int32_t magic = expectedMagic;       ///< marks a valid record
    int32_t uniqueId = 0;                ///< the plug-in's unique id
    int32_t version = 0;                 ///< the plug-in's version number
    int32_t numParameters = 0;           ///< its parameter count
    int32_t numPrograms = 0;             ///< its program count
    int32_t initialDelay = 0;            ///< its latency in samples
    VexaPluginInstance* owner = nullptr; ///< the instance the record belongs to
};

static_assert (sizeof (void*) == 8, "the vendor records are laid out for 64-bit processes");
static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the vendor records are little-endian");
static_assert (sizeof (PluginHostInfo) == 56 && offsetof (PluginHostInfo, marked) == 40
               && offsetof (PluginHostInfo, delayCompGroup) == 48);
static_assert (sizeof (PluginNeighbourInfo) == 64 && offsetof (PluginNeighbourInfo, previousEffect) == 32
               && offsetof (PluginNeighbourInfo, fixedD) == 56);
static_assert (sizeof (PreampHostInterface) == 48 && offsetof (PreampHostInterface, context) == 8
               && offsetof (PreampHostInterface, remove) == 40);
