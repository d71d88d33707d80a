/*
 * Expands one list of property rows several times into parallel arrays, all indexed by property
 * id: descriptors, names, network names and outside rules. The accessors check the range first and
 * then index an array, with a fixed answer for numbers beyond it. The two permission checks join a
 * row's outside rule with a test of its value type, and both must agree before a value from
 * outside is accepted.
 */
#include "model/CMxPropertyTable.h"

// Each expansion picks the columns it needs and undefines the macro again, so the next can define
// it differently. A row added to the list thus reaches every array at once.
const CMxPropertyInfo CMxPropertyInfoTable[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside)                          \
    { id, type, minimum, maximum, flags },
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

namespace
{
// The # operator makes text of the enumerator's own identifier, so these names match CMxPropertyID
// letter for letter.
const char* const propertyNames[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside) #name,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

const char* const networkNames[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside) networkName,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

const CMxOutsideRule outsideRules[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside) CMxOutsideRule::outside,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

// Indexed by CMxObjectType, so the order must follow that enum; unlike the property rows, nothing
// checks it at compile time.
const char* const objectTypeNames[kNumObjectTypes] = { "kRoot",   "kMixer",  "kInput",     "kAuxBus",
                                                       "kOutput", "kEffect", "kParameter", "kMeter" };

// Ends at kPTInt64 (7), which is why 8 and 9 fall outside the range check and get the empty text.
const char* const valueTypeNames[kNumNamedPropertyTypes] = { "kPTBoolean",  "kPTFloat",      "kPTInt",     "kPTString",
                                                             "kPTObjectID", "kPTObjectType", "kPTPointer", "kPTInt64" };

// Each row's id must equal its position, so the enum, the names and the descriptors cannot drift apart.
constexpr bool rowsAreInIdOrder()
{
    // Every row becomes its own test and return: the first compares its id with 0 and raises
    // expected to 1, the next compares with 1. A swapped, repeated or skipped id makes the
    // function false and stops the build.
    int expected = 0;
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside)                          \
    if (id != expected++)                                                                                              \
        return false;
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
    return expected == kNumProperties;
}

static_assert (rowsAreInIdOrder(), "property rows must run from 0 to 215 without gaps");
} // namespace

const CMxPropertyInfo* CMxPropertyTable::GetInfo (int propertyId) noexcept
{
    return IsValidId (propertyId) ? &CMxPropertyInfoTable[propertyId] : nullptr;
}

int CMxPropertyTable::GetValueType (int propertyId) noexcept
{
    return IsValidId (propertyId) ? CMxPropertyInfoTable[propertyId].valueType : -1;
}

const char* CMxPropertyTable::GetPropertyName (int propertyId) noexcept
{
    return IsValidId (propertyId) ? propertyNames[propertyId] : "";
}

const char* CMxPropertyTable::GetNetworkName (int propertyId) noexcept
{
    return IsValidId (propertyId) ? networkNames[propertyId] : "";
}

const char* CMxPropertyTable::GetObjectTypeName (int objectType) noexcept
{
    return IsValidObjectType (objectType) ? objectTypeNames[objectType] : "";
}

const char* CMxPropertyTable::GetValueTypeName (int valueType) noexcept
{
    return valueType >= 0 && valueType < kNumNamedPropertyTypes ? valueTypeNames[valueType] : "";
}

bool CMxPropertyTable::AcceptsValueFromOutside (int propertyId) noexcept
{
    // The range test has to come first, as the type is then read from the table by plain index.
    if (! IsValidId (propertyId) || propertyId == kPropCommands)
        return false;

    const auto type = CMxPropertyInfoTable[propertyId].valueType;
    return type != kPTPointer && type != kPTNameList;
}

CMxOutsideRule CMxPropertyTable::GetOutsideRule (int propertyId) noexcept
{
    // An id out of range gets the rule unused, which neither permission check lets through.
    return IsValidId (propertyId) ? outsideRules[propertyId] : CMxOutsideRule::unused;
}

bool CMxPropertyTable::PeersMaySet (int propertyId) noexcept
{
    // A listed rule is necessary but not sufficient: a mix row of type kPTPointer would still be
    // refused. Rules not listed fall to the default and are denied, so a new rule stays closed to
    // peers until it is added here.
    switch (GetOutsideRule (propertyId))
    {
        case CMxOutsideRule::mix:
        case CMxOutsideRule::action:
        case CMxOutsideRule::machine:
        case CMxOutsideRule::namesFile: return AcceptsValueFromOutside (propertyId);
        default: return false;
    }
}

bool CMxPropertyTable::DocumentsMaySet (int propertyId) noexcept
{
    // Shares just mix with the peers' list; layout and stored are open to documents alone.
    switch (GetOutsideRule (propertyId))
    {
        case CMxOutsideRule::mix:
        case CMxOutsideRule::layout:
        case CMxOutsideRule::stored: return AcceptsValueFromOutside (propertyId);
        default: return false;
    }
}

const char* CMxPropertyTable::DescribeOutsideRule (CMxOutsideRule rule) noexcept
{
    // Has no default, so a compiler that warns about unhandled enumerators can point out a rule
    // without a text. The return after it answers numbers outside the enum.
    switch (rule)
    {
        case CMxOutsideRule::mix: return "a setting of the mix or the units that the window or the rack offers";
        case CMxOutsideRule::action: return "an action the window or the rack offers";
        case CMxOutsideRule::machine: return "it acts on this machine";
        case CMxOutsideRule::namesFile: return "it names a file to load";
        case CMxOutsideRule::layout: return "the program sets it from the units and the session's layout";
        case CMxOutsideRule::stored: return "only sessions keep it: no window or rack control offers it";
        case CMxOutsideRule::notOffered: return "no window or rack control offers it";
        case CMxOutsideRule::unitReport: return "the units report it";
        case CMxOutsideRule::kept: return "the program keeps it for itself";
        case CMxOutsideRule::inProcess: return "it holds an in-process value";
        case CMxOutsideRule::unused: return "no object holds it";
    }

    return "";
}
