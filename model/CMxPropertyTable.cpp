#include "model/CMxPropertyTable.h"

const CMxPropertyInfo CMxPropertyInfoTable[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix)                                   \
    { id, type, minimum, maximum, flags },
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

namespace
{
const char* const propertyNames[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix) #name,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

const char* const networkNames[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix) networkName,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

const char* const objectTypeNames[kNumObjectTypes] = { "kRoot",   "kMixer",  "kInput",     "kAuxBus",
                                                       "kOutput", "kEffect", "kParameter", "kMeter" };

const char* const valueTypeNames[kNumNamedPropertyTypes] = { "kPTBoolean",  "kPTFloat",      "kPTInt",     "kPTString",
                                                             "kPTObjectID", "kPTObjectType", "kPTPointer", "kPTInt64" };

// Each row's id must equal its position, so the enum, the names and the descriptors cannot drift apart.
constexpr bool rowsAreInIdOrder()
{
    int expected = 0;
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix)                                   \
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
    if (! IsValidId (propertyId) || propertyId == kPropCommands)
        return false;

    const auto type = CMxPropertyInfoTable[propertyId].valueType;
    return type != kPTPointer && type != kPTNameList;
}
