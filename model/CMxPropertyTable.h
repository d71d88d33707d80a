#pragma once

#include "model/CMxTypes.h"

/** One row of the property descriptor table. */
struct CMxPropertyInfo
{
    int32_t id;        ///< equals the row's index
    int32_t valueType; ///< a CMxPropertyType number
    float minimum;     ///< lower clamp for kPTFloat and kPTInt; reported for kPTInt64 and kPTObjectType
    float maximum;     ///< upper clamp, as the minimum
    int32_t flags;     ///< CMxPropertyFlags bits
};

/** The constant descriptor table, indexed by property id (kNumProperties rows). */
extern const CMxPropertyInfo CMxPropertyInfoTable[kNumProperties];

/** Checked access to the property table and its fixed names.

    This is the one source of property, object-type and value-type names; the mixer server's name tables are
    built from it. Every number a caller passes is range-checked here, so outside input can be looked up safely.
*/
class CMxPropertyTable
{
public:
    /** True for a property id from 0 to 215. */
    static bool IsValidId (int propertyId) noexcept { return propertyId >= 0 && propertyId < kNumProperties; }

    /** True for an object type from kRoot to kMeter. */
    static bool IsValidObjectType (int objectType) noexcept { return objectType >= 0 && objectType < kNumObjectTypes; }

    /** The descriptor row of an id, or null when the id is out of range. */
    static const CMxPropertyInfo* GetInfo (int propertyId) noexcept;

    /** The value type of an id, or -1 when the id is out of range. */
    static int GetValueType (int propertyId) noexcept;

    /** The name of a property id ("kPropFaderLevel"); the empty text for an id out of range. */
    static const char* GetPropertyName (int propertyId) noexcept;

    /** The name of a property id on the network server, which ends its paths ("FaderLevel",
        "effect.0/Instance"); the empty text for an id out of range. */
    static const char* GetNetworkName (int propertyId) noexcept;

    /** The name of an object type ("kRoot"); the empty text for a type out of range. */
    static const char* GetObjectTypeName (int objectType) noexcept;

    /** The name of a value type ("kPTFloat"); the empty text for 9 (the name lists) and numbers out of range. */
    static const char* GetValueTypeName (int valueType) noexcept;

    /** True when a raw value buffer for this property may be taken from outside the process (pipe, network,
        files). False for ids out of range, pointer-typed and name-list properties, and kPropCommands, whose raw
        buffer carries an in-process pointer: those are only ever produced in-process (a posted command travels
        as text, see CMxBase::PostCommand). */
    static bool AcceptsValueFromOutside (int propertyId) noexcept;

    /** Who outside the program may set a property: its row's "outside" column; unused for an id out of range. */
    static CMxOutsideRule GetOutsideRule (int propertyId) noexcept;

    /** True when peers (port 4710 in every form, the pipes) may set the property: what the user could set in the
        window, its settings or the rack. Peers on other hosts are held to more (OutsideGate). */
    static bool PeersMaySet (int propertyId) noexcept;

    /** True when a document (session, snapshot, channel strip preset, desk download) may set the property: the mix
        and the layout it is made for, never what acts on the machine, names a file or the program keeps. */
    static bool DocumentsMaySet (int propertyId) noexcept;

    /** Why the rule lets whom set a property, as refusals give it ("the program keeps it for itself"). */
    static const char* DescribeOutsideRule (CMxOutsideRule rule) noexcept;
};
