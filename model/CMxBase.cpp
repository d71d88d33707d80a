#include "model/CMxBase.h"

#include "model/CMxFailureLog.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxValueBuffer.h"
#include "model/CMxXmlValue.h"
#include "model/EditModeFlags.h"
#include "model/GlobalSettings.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "model/PostedCommandAnswer.h"
#include "model/SessionXmlNames.h"
#include "platform/text/NumberText.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/JsonText.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace
{
// The deferred children-changed notices: objects in the order their first notice arrived, each once.
struct DeferredNotices
{
    int nesting = 0;
    std::vector<CMxBase*> order;
    std::unordered_set<CMxBase*> pending;
};

DeferredNotices& getDeferredNotices()
{
    static DeferredNotices notices;
    return notices;
}

uint32_t nextObjectId = 1;

// Above 0 while a refused value is taken back: the sets that cascade from it (a partner following its pair) are
// sent to the unit again, but what the unit refuses of them starts no take-back of its own, which would set the
// refused value again and go round without end.
int takeBackDepth = 0;

const float defaultTaperTable[] = { -144.0f, -60.0f, -38.0f, -20.0f, -15.0f, -10.0f, -5.0f, 0.0f };
constexpr int defaultTaperPoints = (int) (sizeof (defaultTaperTable) / sizeof (defaultTaperTable[0]));

// Two floats count as equal within one step of the 23-bit mantissa at 1.0.
constexpr float floatEqualityTolerance = 1.1920929e-7f;

// A snapshot of the registrations present when a notification walk starts. Most properties have a handful of
// listeners, so the first few live on the stack.
template <typename Entry>
class EntrySnapshot
{
public:
    explicit EntrySnapshot (const std::vector<std::unique_ptr<Entry>>& entries)
        : count (entries.size())
    {
        if (count > inlineCapacity)
            overflow.resize (count);

        auto* target = data();

        for (size_t i = 0; i < count; ++i)
            target[i] = entries[i].get();
    }

    size_t size() const noexcept { return count; }

    Entry* operator[] (size_t index) const noexcept { return data()[index]; }

private:
    static constexpr size_t inlineCapacity = 16;

    Entry* const* data() const noexcept { return count > inlineCapacity ? overflow.data() : inlineEntries; }
    Entry** data() noexcept { return count > inlineCapacity ? overflow.data() : inlineEntries; }

    size_t count;
    Entry* inlineEntries[inlineCapacity];
    std::vector<Entry*> overflow;
};

template <typename Entry>
std::unique_ptr<Entry> takeEntry (std::vector<std::unique_ptr<Entry>>& entries, const void* handle)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->get() == handle)
        {
            auto entry = std::move (*it);
            entries.erase (it);
            return entry;
        }
    }

    return nullptr;
}

bool valuesEqual (int valueType, const void* a, const void* b) noexcept
{
    switch (valueType)
    {
        case kPTFloat:
            return std::abs (CMxValueBuffer::GetFloat (a) - CMxValueBuffer::GetFloat (b)) <= floatEqualityTolerance;
        case kPTBoolean:
        case kPTInt:
        case kPTObjectID:
        case kPTObjectType: return CMxValueBuffer::GetInt (a) == CMxValueBuffer::GetInt (b);
        case kPTPointer: return CMxValueBuffer::GetPointer (a) == CMxValueBuffer::GetPointer (b);
        case kPTString: return std::strcmp (static_cast<const char*> (a), static_cast<const char*> (b)) == 0;
        default: return false;
    }
}

// Copies an incoming value into the pipeline's working buffer, reading no more of the caller's bytes than the
// value type holds. Text is terminated at byte 1023 on a character boundary.
void copyIncomingValue (int propertyId, int valueType, const void* value, char* working) noexcept
{
    if (valueType == kPTString && propertyId != kPropCommands)
    {
        const auto length = CMxValueBuffer::GetStringLength (value);
        std::memcpy (working, value, length);
        working[length] = 0;
        return;
    }

    const bool wide =
        valueType == kPTPointer || valueType == kPTInt64 || valueType == kPTNameList || propertyId == kPropCommands;
    std::memset (working, 0, 8);
    std::memcpy (working, value, wide ? 8 : 4);
}

void clampValue (const CMxPropertyInfo& info, void* value) noexcept
{
    if (info.valueType == kPTFloat)
    {
        const auto v = CMxValueBuffer::GetFloat (value);

        if (v < info.minimum)
            CMxValueBuffer::PutFloat (value, info.minimum);
        else if (v > info.maximum)
            CMxValueBuffer::PutFloat (value, info.maximum);
    }
    else if (info.valueType == kPTInt)
    {
        const auto v = (float) CMxValueBuffer::GetInt (value);

        if (v < info.minimum)
            CMxValueBuffer::PutInt (value, (int32_t) info.minimum);
        else if (v > info.maximum)
            CMxValueBuffer::PutInt (value, (int32_t) info.maximum);
    }
}

// The object types a session may create under an object: mixers under the root, channels under a mixer,
// insert effects under inputs and aux buses. Everything else in a file is skipped, so a file can never make a
// second root or hang objects where no class expects them.
bool canHoldChildType (int parentType, int childType) noexcept
{
    switch (parentType)
    {
        case kRoot: return childType == kMixer;
        case kMixer: return childType == kInput || childType == kAuxBus || childType == kOutput;
        case kInput:
        case kAuxBus: return childType == kEffect;
        default: return false;
    }
}

int propertyIdOf (const juce::XmlElement& property)
{
    return MixerServer::GetPropertyNames().GetNumber (property.getStringAttribute ("id"), -1);
}

// The text of a property element. The framework joins the text of an element without children in a fresh
// buffer, which for the many empty properties of a session costs more than the rest of their load.
juce::String propertyTextOf (const juce::XmlElement& property)
{
    return property.getFirstChildElement() != nullptr ? property.getAllSubText() : juce::String();
}

// Integral numbers go into descriptions as JSON integers ("-144" rather than "-144.0").
juce::var jsonNumber (double value)
{
    if (std::isfinite (value) && value == std::floor (value) && std::abs (value) < 9.0e18)
        return juce::var ((juce::int64) value);

    return juce::var (value);
}
} // namespace

//==============================================================================
CMxBase::CMxBase (int type, const juce::String& objectName, int version)
    : objectType (type)
    , objectId (type == kRoot ? kMxRootObjectId : kMxUnassignedObjectId)
    , name (objectName)
    , classVersion (version)
{
}

CMxBase::~CMxBase()
{
    ++treeChanges;
    NotifyObjectChange (this, kObjectDestroyed);
    MixerServer::UnregisterObject (this);

    auto& deferred = getDeferredNotices();

    if (deferred.pending.erase (this) != 0)
        deferred.order.erase (std::remove (deferred.order.begin(), deferred.order.end(), this), deferred.order.end());

    // A callback further up the stack may have deleted this object while its walk was open: tell that walk.
    for (auto* walk = activeWalks; walk != nullptr; walk = walk->outer)
        walk->objectDestroyed = true;

    commands.clear();
    DeleteChildren();

    if (propertyCallbacks != nullptr)
        ++propertyCallbackChanges;
}

void CMxBase::BeginNewIncarnation() noexcept
{
    incarnation = ++lastIncarnation;
}

void CMxBase::GetPropertiesSetWith (int, std::vector<std::pair<CMxBase*, int>>&) {}

uint32_t CMxBase::SkipReservedObjectIds (uint32_t candidate) noexcept
{
    while (candidate == kMxUnassignedObjectId || candidate == kMxRootObjectId)
        ++candidate;

    return candidate;
}

uint32_t CMxBase::NextObjectId() noexcept
{
    const auto id = SkipReservedObjectIds (nextObjectId);
    nextObjectId = id + 1;
    return id;
}

//==============================================================================
int CMxBase::GetPropertyValue (int propertyId, void* value)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (value == nullptr)
        return kMxErrNotFound;

    return GetProperty (propertyId, value);
}

int CMxBase::GetDefaultValue (int propertyId, void* value)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (value == nullptr)
        return kMxErrNotFound;

    return GetPropertyDefault (propertyId, value);
}

int CMxBase::SetPropertyValue (int propertyId, const void* value, uint32_t flags)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (value == nullptr)
        return kMxErrNotFound;

    const auto& info = CMxPropertyInfoTable[propertyId];
    const bool testUnchanged =
        filterUnchanged != 0
        && (flags & (EditModeFlags::kSetToDefault | EditModeFlags::kApplyToAll | EditModeFlags::kForce)) == 0;

    alignas (8) char working[kMxValueBufferSize];
    copyIncomingValue (propertyId, info.valueType, value, working);

    bool clamp = true;

    if ((flags & EditModeFlags::kSetToDefault) != 0)
    {
        alignas (8) char defaultValue[kMxValueBufferSize];

        if (GetPropertyDefault (propertyId, defaultValue) == kMxSuccess)
        {
            copyIncomingValue (propertyId, info.valueType, defaultValue, working);
            clamp = false;
        }
    }

    // A float that is not a number (or is infinite) has no place in any range: it is refused, not clamped.
    if (info.valueType == kPTFloat && ! std::isfinite (CMxValueBuffer::GetFloat (working)))
        return kMxErrValueRejected;

    if (clamp)
        clampValue (info, working);

    // Texts other than a name, 64-bit values and name lists always count as changed: they may name something to
    // load or run again (a preset, a snapshot, an application command). A name is a stored text like any other.
    const bool comparable =
        propertyId == kPropName
        || (info.valueType != kPTString && info.valueType != kPTInt64 && info.valueType != kPTNameList);

    if (testUnchanged && comparable)
    {
        alignas (8) char current[kMxValueBufferSize];

        if (GetPropertyValue (propertyId, current) == kMxSuccess && valuesEqual (info.valueType, current, working))
            return kMxSuccess;
    }

    return ProcessPropertyChange (propertyId, working, flags);
}

int CMxBase::ProcessPropertyChange (int propertyId, const void* value, uint32_t flags)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (value == nullptr)
        return kMxErrNotFound;

    // Storing or applying a value may delete this object (a command that rebuilds the tree): stop there.
    ActiveWalk walk;
    BeginWalk (walk);

    // What the object holds before the set, taken back when the unit refuses the new value.
    ValuesBefore before;

    if (hardwareApplySuspended == 0 && propertyId != propertyFromHardware && takeBackDepth == 0)
        ReadValuesBefore (propertyId, flags, before);

    if (const auto stored = SetProperty (propertyId, value, flags); walk.objectDestroyed || stored != kMxSuccess)
    {
        if (! walk.objectDestroyed)
            EndWalk (walk);

        return stored == kMxPending || stored == kMxUnchanged ? (int) kMxSuccess : stored;
    }

    return FinishPropertyChange (propertyId, value, &before, walk);
}

void CMxBase::ReadValuesBefore (int propertyId, uint32_t flags, ValuesBefore& before)
{
    // Only numbers and switches are taken back: a text may name a preset or plug-in whose load a second set would
    // repeat.
    const auto takesBack = [] (int id)
    {
        const auto type = CMxPropertyTable::GetValueType (id);
        return type == kPTBoolean || type == kPTInt || type == kPTFloat || type == kPTInt64;
    };

    if (! takesBack (propertyId))
        return;

    std::array<int, 2> keptInStep {};
    const auto kept = GetPropertiesKeptInStep (propertyId, keptInStep);
    alignas (8) char value[kMxValueBufferSize];

    for (int i = -1; i < kept; ++i)
    {
        const auto id = i < 0 ? propertyId : keptInStep[(size_t) i];

        if (! takesBack (id) || GetProperty (id, value) != kMxSuccess)
        {
            if (i < 0)
                return;

            continue;
        }

        before.ids[(size_t) before.count] = id;
        std::memcpy (before.values[(size_t) before.count].data(), value, 8);
        ++before.count;
    }

    before.sessionClean = (flags & EditModeFlags::kApplyToAll) == 0 && ! MixerServer::IsSessionDirty();
}

int CMxBase::GetPropertiesKeptInStep (int, std::array<int, 2>&)
{
    return 0;
}

void CMxBase::SetPairPartner (int partnerId, float partnerValue)
{
    if (settingPairPartner)
        return;

    settingPairPartner = true;
    const auto suspended = hardwareApplySuspended;
    hardwareApplySuspended = 1;
    (void) SetFloatValue (partnerId, partnerValue, 0);
    hardwareApplySuspended = suspended;
    settingPairPartner = false;
}

void CMxBase::TakeBackValue (int propertyId, const void* value)
{
    (void) SetProperty (propertyId, value, 0);
}

bool CMxBase::StoreInStep (int propertyId, float& field, float value) const noexcept
{
    const auto& info = CMxPropertyInfoTable[propertyId];
    const auto clamped = juce::jlimit (info.minimum, info.maximum, value);

    if (filterUnchanged != 0 && std::abs (clamped - field) <= floatEqualityTolerance)
        return false;

    field = clamped;
    return true;
}

int CMxBase::ReportStoredProperty (int propertyId, const void* value)
{
    ActiveWalk walk;
    BeginWalk (walk);
    return FinishPropertyChange (propertyId, value, nullptr, walk);
}

int CMxBase::FinishPropertyChange (int propertyId, const void* value, const ValuesBefore* before, ActiveWalk& walk)
{
    if (IsPersistentProperty (propertyId))
        MixerServer::SetSessionDirty (true);

    int result = kMxSuccess;

    if (hardwareApplySuspended == 0 && propertyId != propertyFromHardware)
        result = ApplyToHardware (propertyId);

    if (walk.objectDestroyed)
        return result;

    if (result != kMxSuccess && before != nullptr && before->count > 0)
    {
        // The unit refused the value: the object takes back what it held, the values kept in step included, and the
        // unit hears it again in case it took part of the change (one bus of several). The listeners of the values
        // kept in step learn them here, those of the property below.
        {
            const juce::ScopedValueSetter<int> takingBack (takeBackDepth, takeBackDepth + 1);

            for (int i = 0; i < before->count && ! walk.objectDestroyed; ++i)
            {
                CMxValueBuffer held;
                std::memcpy (held.data(), before->values[(size_t) i].data(), 8);
                TakeBackValue (before->ids[(size_t) i], held.data());
            }

            if (! walk.objectDestroyed)
                (void) ApplyToHardware (propertyId);
        }

        // Nothing changed, so a session that was not modified is not modified now.
        if (before->sessionClean)
            MixerServer::SetSessionDirty (false);

        for (int i = 1; i < before->count && ! walk.objectDestroyed; ++i)
        {
            alignas (8) char held[kMxValueBufferSize];

            if (GetProperty (before->ids[(size_t) i], held) == kMxSuccess)
                NotifyPropertyChange (before->ids[(size_t) i], held);
        }

        if (walk.objectDestroyed)
            return result;
    }

    EndWalk (walk);

    if (result != kMxSuccess)
    {
        // The unit refused the value: listeners learn what the object holds now.
        alignas (8) char readBack[kMxValueBufferSize];

        if (GetProperty (propertyId, readBack) == kMxSuccess)
        {
            NotifyPropertyChange (propertyId, readBack);
            return result;
        }
    }

    NotifyPropertyChange (propertyId, value);
    return result;
}

int CMxBase::GetPropertyDescription (int propertyId, char** description)
{
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (description == nullptr)
        return kMxErrNotFound;

    return DescribeProperty (propertyId, description);
}

//==============================================================================
namespace
{
// The value type and buffer form of each typed accessor.
template <typename T>
struct TypedValue;

template <>
struct TypedValue<int32_t>
{
    static constexpr int type = kPTInt;
    static int32_t get (const void* buffer) noexcept { return CMxValueBuffer::GetInt (buffer); }
    static void put (void* buffer, int32_t value) noexcept { CMxValueBuffer::PutInt (buffer, value); }
};

template <>
struct TypedValue<bool>
{
    static constexpr int type = kPTBoolean;
    static bool get (const void* buffer) noexcept { return CMxValueBuffer::GetBool (buffer); }
    static void put (void* buffer, bool value) noexcept { CMxValueBuffer::PutBool (buffer, value); }
};

template <>
struct TypedValue<float>
{
    static constexpr int type = kPTFloat;
    static float get (const void* buffer) noexcept { return CMxValueBuffer::GetFloat (buffer); }
    static void put (void* buffer, float value) noexcept { CMxValueBuffer::PutFloat (buffer, value); }
};

template <>
struct TypedValue<int64_t>
{
    static constexpr int type = kPTInt64;
    static int64_t get (const void* buffer) noexcept { return CMxValueBuffer::GetInt64 (buffer); }
    static void put (void* buffer, int64_t value) noexcept { CMxValueBuffer::PutInt64 (buffer, value); }
};

// Reads a value or a default (through the given read) as T; zero when the property is of another value type or
// the read fails. A read as another type than the table's is the caller's mistake, asserted as CMxPropertyValue
// does.
template <typename T>
T readTyped (CMxBase& object, int (CMxBase::*read) (int, void*), int propertyId)
{
    const auto declared = CMxPropertyTable::GetValueType (propertyId) == TypedValue<T>::type;
    jassert (declared);
    alignas (8) char value[kMxValueBufferSize];
    return declared && (object.*read) (propertyId, value) == kMxSuccess ? TypedValue<T>::get (value) : T {};
}

// Sets a value of type T; kMxErrValueType when the property is of another value type.
template <typename T>
int writeTyped (CMxBase& object, int propertyId, T value, uint32_t flags)
{
    if (CMxPropertyTable::GetValueType (propertyId) != TypedValue<T>::type)
        return kMxErrValueType;

    alignas (8) char buffer[8];
    TypedValue<T>::put (buffer, value);
    return object.SetPropertyValue (propertyId, buffer, flags);
}
} // namespace

int32_t CMxBase::GetIntValue (int propertyId)
{
    return readTyped<int32_t> (*this, &CMxBase::GetPropertyValue, propertyId);
}

bool CMxBase::GetBoolValue (int propertyId)
{
    return readTyped<bool> (*this, &CMxBase::GetPropertyValue, propertyId);
}

float CMxBase::GetFloatValue (int propertyId)
{
    return readTyped<float> (*this, &CMxBase::GetPropertyValue, propertyId);
}

int64_t CMxBase::GetInt64Value (int propertyId)
{
    return readTyped<int64_t> (*this, &CMxBase::GetPropertyValue, propertyId);
}

int32_t CMxBase::GetIntDefault (int propertyId)
{
    return readTyped<int32_t> (*this, &CMxBase::GetDefaultValue, propertyId);
}

bool CMxBase::GetBoolDefault (int propertyId)
{
    return readTyped<bool> (*this, &CMxBase::GetDefaultValue, propertyId);
}

float CMxBase::GetFloatDefault (int propertyId)
{
    return readTyped<float> (*this, &CMxBase::GetDefaultValue, propertyId);
}

int64_t CMxBase::GetInt64Default (int propertyId)
{
    return readTyped<int64_t> (*this, &CMxBase::GetDefaultValue, propertyId);
}

int CMxBase::SetIntValue (int propertyId, int32_t value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetBoolValue (int propertyId, bool value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetFloatValue (int propertyId, float value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetInt64Value (int propertyId, int64_t value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

juce::String CMxBase::GetStringValue (int propertyId)
{
    CMxValueBuffer value;

    if (CMxPropertyTable::GetValueType (propertyId) != kPTString
        || GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return {};

    return CMxValueBuffer::GetString (value.data());
}

//==============================================================================
int CMxBase::GetProperty (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropType: CMxValueBuffer::PutInt (value, objectType); return kMxSuccess;
        case kPropAbsoluteIndex:
        case kPropObjectID: CMxValueBuffer::PutInt (value, (int32_t) objectId); return kMxSuccess;
        case kPropParentRelativeIndex: CMxValueBuffer::PutInt (value, relativeIndex); return kMxSuccess;

        case kPropParentID:
            if (objectType == kRoot)
                return kMxErrProperty;

            CMxValueBuffer::PutInt (value, (int32_t) parentId);
            return kMxSuccess;

        case kPropName: CMxValueBuffer::PutString (value, name); return kMxSuccess;

        case kPropExportedProperties:
        {
            std::set<int> ids;
            GetExportedProperties (ids);

            juce::StringArray texts;

            for (const auto id : ids)
                texts.add (juce::String (id));

            CMxValueBuffer::PutString (value, texts.joinIntoString (","));
            return kMxSuccess;
        }

        case kPropIsolate: CMxValueBuffer::PutBool (value, isolate); return kMxSuccess;
        default: return kMxErrProperty;
    }
}

int CMxBase::SetProperty (int propertyId, const void* value, uint32_t)
{
    switch (propertyId)
    {
        case kPropName: name = CMxValueBuffer::GetString (value); return kMxSuccess;
        case kPropIsolate: isolate = CMxValueBuffer::GetBool (value); return kMxSuccess;
        default: return kMxErrProperty;
    }
}

int CMxBase::GetPropertyDefault (int, void*)
{
    return kMxErrProperty;
}

bool CMxBase::IsPersistentProperty (int propertyId)
{
    // The name, and the isolate state while sessions keep it, are written by WriteXmlProperties of every object.
    if (propertyId == kPropName || (propertyId == kPropIsolate && MixerServer::ShouldSaveIsolateState()))
        return true;

    const auto* info = CMxPropertyTable::GetInfo (propertyId);
    return info != nullptr && (info->flags & kPFPersistent) != 0;
}

int CMxBase::GetDeviceHwID (uint64_t* hardwareId)
{
    if (hardwareId == nullptr)
        return kMxErrNotFound;

    auto* mixer = FindAncestorOfType (this, kMixer);
    return mixer != nullptr ? mixer->GetDeviceHwID (hardwareId) : kMxErrNotFound;
}

void CMxBase::MarkPropertyFromHardware (int propertyId, bool on)
{
    if (on)
        propertyFromHardware = propertyId;
    else if (propertyFromHardware == propertyId)
        propertyFromHardware = kNoProperty;
}

//==============================================================================
int CMxBase::AddPropertyChangeCallback (int propertyId, CMxPropertyChangeCallback callback, void* userData,
                                        CMxCallbackHandle* handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (callback == nullptr)
        return objectType == kRoot ? kMxErrNotSupported : kMxErrNotFound;

    if (propertyCallbacks == nullptr)
        propertyCallbacks = std::make_unique<PropertyCallbackLists>();

    auto& list = (*propertyCallbacks)[(size_t) propertyId];
    list.push_back (std::make_unique<PropertyCallbackEntry> (PropertyCallbackEntry { callback, userData, false }));
    ++propertyCallbackChanges;

    if (handle != nullptr)
        *handle = list.back().get();

    return kMxSuccess;
}

int CMxBase::RemovePropertyChangeCallback (int propertyId, CMxCallbackHandle handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (handle == nullptr)
        return kMxErrNotFound;

    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    RetirePropertyEntry (propertyId, static_cast<PropertyCallbackEntry*> (handle));
    return kMxSuccess;
}

int CMxBase::AddObjectChangeCallback (CMxObjectChangeCallback callback, void* userData, CMxCallbackHandle* handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (callback == nullptr)
        return kMxErrNotFound;

    objectCallbacks.push_back (
        std::make_unique<ObjectCallbackEntry> (ObjectCallbackEntry { callback, userData, false }));

    if (handle != nullptr)
        *handle = objectCallbacks.back().get();

    return kMxSuccess;
}

int CMxBase::RemoveObjectChangeCallback (CMxCallbackHandle handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (handle == nullptr)
        return kMxErrNotFound;

    RetireObjectEntry (static_cast<ObjectCallbackEntry*> (handle));
    return kMxSuccess;
}

// Removed registrations are flagged so an open walk skips them; while any walk is open on this object their
// memory is kept, so a handle seen by a walk never dangles and no address is reused under it.
void CMxBase::RetirePropertyEntry (int propertyId, PropertyCallbackEntry* entry)
{
    if (propertyCallbacks == nullptr)
        return;

    if (auto taken = takeEntry ((*propertyCallbacks)[(size_t) propertyId], entry))
    {
        taken->removed = true;
        ++propertyCallbackChanges;

        if (activeWalks != nullptr)
            retiredPropertyEntries.push_back (std::move (taken));
    }
}

void CMxBase::RetireObjectEntry (ObjectCallbackEntry* entry)
{
    if (auto taken = takeEntry (objectCallbacks, entry))
    {
        taken->removed = true;

        if (activeWalks != nullptr)
            retiredObjectEntries.push_back (std::move (taken));
    }
}

void CMxBase::BeginWalk (ActiveWalk& walk) noexcept
{
    walk.outer = activeWalks;
    walk.objectDestroyed = false;
    activeWalks = &walk;
}

void CMxBase::EndWalk (ActiveWalk& walk)
{
    activeWalks = walk.outer;

    if (activeWalks == nullptr)
    {
        retiredPropertyEntries.clear();
        retiredObjectEntries.clear();
    }
}

void CMxBase::NotifyPropertyChange (int propertyId, const void* value)
{
    if (! CMxPropertyTable::IsValidId (propertyId) || propertyCallbacks == nullptr
        || (*propertyCallbacks)[(size_t) propertyId].empty())
        return;

    const EntrySnapshot<PropertyCallbackEntry> snapshot ((*propertyCallbacks)[(size_t) propertyId]);
    ActiveWalk walk;
    BeginWalk (walk);

    for (auto i = snapshot.size(); i-- > 0;)
    {
        auto* entry = snapshot[i];

        if (entry->removed)
            continue;

        const auto answer = entry->callback (propertyId, value, entry->userData, this);

        if (walk.objectDestroyed)
            return;

        if (answer == kMxRemoveCallback && ! entry->removed)
            RetirePropertyEntry (propertyId, entry);
    }

    EndWalk (walk);
}

void CMxBase::DeliverObjectChange (int reason)
{
    if (objectCallbacks.empty())
        return;

    const EntrySnapshot<ObjectCallbackEntry> snapshot (objectCallbacks);
    ActiveWalk walk;
    BeginWalk (walk);

    for (auto i = snapshot.size(); i-- > 0;)
    {
        auto* entry = snapshot[i];

        if (entry->removed)
            continue;

        entry->callback (this, reason, entry->userData);

        if (walk.objectDestroyed)
            return;
    }

    EndWalk (walk);
}

void CMxBase::NotifyObjectChange (CMxBase* object, int reason)
{
    if (object == nullptr)
        return;

    auto& deferred = getDeferredNotices();

    if (deferred.nesting > 0 && reason == kObjectChildrenChanged)
    {
        if (deferred.pending.insert (object).second)
            deferred.order.push_back (object);

        return;
    }

    object->DeliverObjectChange (reason);
}

void CMxBase::BeginDeferObjectChanges()
{
    ++getDeferredNotices().nesting;
}

void CMxBase::EndDeferObjectChanges()
{
    auto& deferred = getDeferredNotices();

    if (deferred.nesting > 1)
    {
        --deferred.nesting;
        return;
    }

    deferred.nesting = 0;

    // One at a time: a delivery may destroy objects, which takes their notices out of the list.
    while (! deferred.order.empty())
    {
        auto* object = deferred.order.front();
        deferred.order.erase (deferred.order.begin());
        deferred.pending.erase (object);
        object->DeliverObjectChange (kObjectChildrenChanged);
    }
}

//==============================================================================
int CMxBase::AddChild (CMxBase* child)
{
    if (child == nullptr || child == this || child->parent != nullptr || child->objectId != kMxUnassignedObjectId
        || ! CMxPropertyTable::IsValidObjectType (child->objectType))
        return kMxErrNotFound;

    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == child)
            return kMxErrNotFound;

    auto& list = children[(size_t) child->objectType];
    ++treeChanges;
    child->relativeIndex = (int) list.size();
    list.emplace_back (child);
    child->parent = this;
    AddPeriodicWork (child->periodicWorkInBranch);
    child->objectId = NextObjectId();
    child->parentId = objectId;

    // Children added before this child had its id point at it again.
    for (auto& kind : child->children)
        for (auto& grandChild : kind)
            grandChild->parentId = child->objectId;

    MixerServer::RegisterObject (child);
    child->OnAdded();
    NotifyObjectChange (this, kObjectChildrenChanged);
    return kMxSuccess;
}

int CMxBase::RemoveAllChildren()
{
    for (auto& list : children)
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->RemoveAllChildren();

        while (! list.empty())
        {
            // The list is shortened before its child is deleted, so code run by the deletion never sees it.
            auto child = std::move (list.back());
            list.pop_back();
            ++treeChanges;
            AddPeriodicWork (-child->periodicWorkInBranch);
            child->parent = nullptr;
            child.reset();
        }
    }

    NotifyObjectChange (this, kObjectChildrenChanged);
    return kMxSuccess;
}

void CMxBase::DeleteChildren()
{
    for (auto type = kNumObjectTypes; type-- > 0;)
    {
        auto& list = children[(size_t) type];

        while (! list.empty())
        {
            auto child = std::move (list.back());
            list.pop_back();
            ++treeChanges;
            child->parent = nullptr;
            child.reset();
        }
    }
}

CMxBase* CMxBase::FindChild (int type, int index)
{
    if (! CMxPropertyTable::IsValidObjectType (type) || index < 0)
        return nullptr;

    const auto& list = children[(size_t) type];
    return (size_t) index < list.size() ? list[(size_t) index].get() : nullptr;
}

int CMxBase::NumChildrenOfType (int type)
{
    return CMxPropertyTable::IsValidObjectType (type) ? (int) children[(size_t) type].size() : 0;
}

std::vector<CMxBase*> CMxBase::ChildrenOf (CMxBase* object, int objectType)
{
    std::vector<CMxBase*> children;

    if (object != nullptr)
        for (int i = 0, n = object->NumChildrenOfType (objectType); i < n; ++i)
            if (auto* child = object->FindChild (objectType, i))
                children.push_back (child);

    return children;
}

void CMxBase::UpdateTree (CMxBase* object, int timerId)
{
    if (object == nullptr)
        return;

    // An update may delete the object itself (its parent empties its list): the walk then ends here.
    ActiveWalk walk;
    object->BeginWalk (walk);

    if (object->periodicWork)
        object->Update (timerId);

    // A branch whose only work is the object's own (an input above its meters) is not entered at all: looking at
    // each child would touch every meter of the tree on every tick.
    for (int type = kMixer;
         type <= kMeter && ! walk.objectDestroyed && object->periodicWorkInBranch > (object->periodicWork ? 1 : 0);
         ++type)
    {
        auto& list = object->children[(size_t) type];

        for (auto i = list.size(); i > 0;)
        {
            --i;

            if (auto* child = list[i].get(); child != nullptr && child->periodicWorkInBranch > 0)
                UpdateTree (child, timerId);

            if (walk.objectDestroyed)
                return;

            // An update may have removed children: continue below the list's current end.
            i = std::min (i, list.size());
        }
    }

    if (! walk.objectDestroyed)
        object->EndWalk (walk);
}

void CMxBase::SetHasPeriodicWork (bool hasWork) noexcept
{
    if (hasWork != periodicWork)
    {
        periodicWork = hasWork;
        AddPeriodicWork (hasWork ? 1 : -1);
    }
}

void CMxBase::AddPeriodicWork (int count) noexcept
{
    for (auto* object = this; object != nullptr; object = object->parent)
        object->periodicWorkInBranch += count;
}

bool CMxBase::HasPropertyChangeCallbacks (int propertyId) const noexcept
{
    return propertyCallbacks != nullptr && juce::isPositiveAndBelow (propertyId, kNumProperties)
           && ! (*propertyCallbacks)[(size_t) propertyId].empty();
}

//==============================================================================
int CMxBase::GetNumInsertSlots()
{
    for (auto* object = this; object != nullptr;)
    {
        if (object->objectType == kMixer)
            return object->GetIntValue (kPropMixerTypeId) == kMixerTypeM64 ? 8 : 4;

        alignas (8) char parentValue[kMxValueBufferSize];

        if (object->GetPropertyValue (kPropParentID, parentValue) != kMxSuccess)
            break;

        object = MixerServer::FindObjectById ((uint32_t) CMxValueBuffer::GetInt (parentValue));
    }

    return 4;
}

void CMxBase::SetIOPadSetting (bool isOutput, bool padOn)
{
    auto* settings = GlobalSettings::getInstanceWithoutCreating();
    uint64_t hardwareId = 0;

    if (settings != nullptr && GetDeviceHwID (&hardwareId) == kMxSuccess)
        settings->SetIOPad (hardwareId, isOutput, relativeIndex, padOn);
}

bool CMxBase::GetIOPadSetting (bool isOutput)
{
    auto* settings = GlobalSettings::getInstanceWithoutCreating();
    uint64_t hardwareId = 0;

    return settings != nullptr && GetDeviceHwID (&hardwareId) == kMxSuccess
           && settings->GetIOPad (hardwareId, isOutput, relativeIndex);
}

//==============================================================================
float CMxBase::LevelToTaper (const float* table, int points, float level)
{
    if (table == nullptr || points < 2)
    {
        table = defaultTaperTable;
        points = defaultTaperPoints;
    }

    const auto steps = (float) (points - 1);

    if (level < table[0])
        return 0.0f;

    for (int k = 0; k + 1 < points; ++k)
        if (level < table[k + 1])
            return (float) k / steps + (1.0f / steps) * (level - table[k]) / (table[k + 1] - table[k]);

    return 1.0f;
}

float CMxBase::TaperToLevel (const float* table, int points, float position)
{
    if (table == nullptr || points < 2)
    {
        table = defaultTaperTable;
        points = defaultTaperPoints;
    }

    const auto steps = (float) (points - 1);

    if (position < 0.0f)
        return table[0];

    for (int k = 0; k + 1 < points; ++k)
        if (position < (float) (k + 1) / steps)
            return (position - (float) k / steps) * (table[k + 1] - table[k]) * steps + table[k];

    return table[points - 1];
}

//==============================================================================
void CMxBase::GetExportedProperties (std::set<int>& propertyIds)
{
    propertyIds.insert (kPropType);
    propertyIds.insert (kPropParentRelativeIndex);
    propertyIds.insert (kPropName);
}

int CMxBase::DescribeProperty (int propertyId, char** description)
{
    const auto* info = CMxPropertyTable::GetInfo (propertyId);

    if (info == nullptr || description == nullptr)
        return kMxErrProperty;

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    bool flagKeys = true;

    switch (info->valueType)
    {
        case kPTBoolean: object->setProperty ("type", "bool"); break;

        case kPTFloat:
        {
            object->setProperty ("type", "float");
            object->setProperty ("min", jsonNumber (info->minimum));
            object->setProperty ("max", jsonNumber (info->maximum));

            alignas (8) char defaultValue[kMxValueBufferSize];

            if (GetDefaultValue (propertyId, defaultValue) == kMxSuccess)
                object->setProperty (
                    "default",
                    jsonNumber (NumberText::format (CMxValueBuffer::GetFloat (defaultValue)).getDoubleValue()));
            break;
        }

        case kPTInt:
        case kPTObjectType:
        case kPTInt64:
            object->setProperty ("type", "int");
            object->setProperty ("min", jsonNumber (info->minimum));
            object->setProperty ("max", jsonNumber (info->maximum));
            break;

        case kPTString: object->setProperty ("type", "string"); break;

        case kPTPointer:
            object->setProperty ("type", "pointer");
            object->setProperty ("readonly", true);
            flagKeys = false;
            break;

        default: return kMxErrProperty; // object ids and name lists have no description
    }

    if (flagKeys)
    {
        if ((info->flags & kPFReadOnly) != 0)
            object->setProperty ("readonly", true);

        if ((info->flags & kPFNoRemote) != 0)
            object->setProperty ("noremote", true);
    }

    return CMxJsonToCString (result, description);
}

//==============================================================================
bool CMxBase::AddCommand (std::unique_ptr<CMxPostCommand>& handler)
{
    if (handler == nullptr || commands.count (handler->GetName()) != 0)
        return false;

    const auto commandName = handler->GetName();
    commands.emplace (commandName, std::move (handler));
    return true;
}

int CMxBase::ExecuteCommand (const juce::var& command)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* object = command.getDynamicObject();

    if (object == nullptr || ! object->hasProperty ("command"))
        return kMxErrCommand;

    const auto found = commands.find (object->getProperty ("command").toString());
    return found != commands.end() ? found->second->execute (command) : kMxErrCommand;
}

int CMxBase::DescribeCommands (char** description)
{
    juce::Array<juce::var> usages;

    for (const auto& [commandName, handler] : commands)
    {
        juce::var usage (new juce::DynamicObject());
        handler->usage (usage);
        usages.add (usage);
    }

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    object->setProperty ("type", "string");
    object->setProperty ("writeonly", true);
    object->setProperty ("commands", usages);
    return CMxJsonToCString (result, description);
}

int CMxBase::PostCommand (const juce::String& jsonText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    alignas (8) char value[kMxValueBufferSize] = {};
    CMxValueBuffer::PutCommandText (value, &jsonText);
    return SetPropertyValue (kPropCommands, value, 0);
}

int CMxBase::RunPostedCommand (const void* value)
{
    return value != nullptr ? ExecuteCommand (BoundedDocument::parseJson (CMxValueBuffer::GetCommandText (value)))
                            : kMxErrNotFound;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> CMxBase::SaveToXml()
{
    auto element = std::make_unique<juce::XmlElement> (SessionXmlNames::get().mixerObject);
    WriteXmlProperties (*element);

    for (int type = kMixer; type < kNumObjectTypes; ++type)
        for (const auto& child : children[(size_t) type])
            if (auto childElement = child->SaveToXml())
                element->addChildElement (childElement.release());

    return element;
}

int CMxBase::WriteXmlProperties (juce::XmlElement& element)
{
    const auto& names = SessionXmlNames::get();
    element.setAttribute (names.type, MixerServer::GetObjectTypeName (objectType));
    element.setAttribute (names.relativeIndex, relativeIndex);
    element.setAttribute (names.version, classVersion);
    AddXmlProperty (element, kPropName, GetStringValue (kPropName));

    if (MixerServer::ShouldSaveIsolateState())
        AddXmlProperty (element, kPropIsolate, GetBoolValue (kPropIsolate) ? "1" : "0");

    return kMxSuccess;
}

juce::XmlElement* CMxBase::AddXmlProperty (juce::XmlElement& element, int propertyId, const juce::String& text)
{
    if (! CMxPropertyTable::IsValidId (propertyId))
        return nullptr;

    const auto& names = SessionXmlNames::get();
    auto* property = new juce::XmlElement (names.property);
    element.addChildElement (property);
    property->setAttribute (names.id, MixerServer::GetPropertyName (propertyId));
    property->setAttribute (names.type, MixerServer::GetPropertyTypeName (CMxPropertyTable::GetValueType (propertyId)));

    if (text.isNotEmpty())
        property->addTextElement (text);

    return property;
}

int CMxBase::XmlObjectTypeOf (const juce::XmlElement& element)
{
    return MixerServer::GetObjectTypeNames().GetNumber (element.getStringAttribute ("type"), -1);
}

bool CMxBase::XmlHasNewerVersion (const juce::XmlElement& element, int type, CMxObjectFactory& factory)
{
    // A type no class builds (version 0) is skipped by the load: nothing newer is read from it.
    const auto classVersion = factory.GetClassVersion (type);

    if (classVersion == 0)
        return false;

    if (CMxXmlValue::IntAttribute (element, "version", 0) > classVersion)
        return true;

    for (const auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        const auto childType = XmlObjectTypeOf (*child);

        if (child->hasAttribute ("type") && canHoldChildType (type, childType)
            && XmlHasNewerVersion (*child, childType, factory))
            return true;
    }

    return false;
}

juce::XmlElement* CMxBase::AddXmlPropertyValue (juce::XmlElement& element, int propertyId)
{
    const auto valueType = CMxPropertyTable::GetValueType (propertyId);

    if (valueType != kPTBoolean && valueType != kPTInt && valueType != kPTInt64 && valueType != kPTFloat
        && valueType != kPTString)
        return nullptr;

    CMxValueBuffer value;

    if (GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return nullptr;

    return AddXmlProperty (element, propertyId, CMxXmlValue::Format (valueType, value.data()));
}

int CMxBase::LoadFromXml (const juce::XmlElement& element, bool create)
{
    // One copy of the whole element for the load: each level upgrades its own part of it in place.
    juce::XmlElement copy (element);
    return LoadFromXmlInPlace (copy, create);
}

int CMxBase::LoadFromXmlInPlace (juce::XmlElement& element, bool create)
{
    if (GetBoolValue (kPropIsolate))
        return kMxSuccess;

    // The question comes before any object changes, so Cancel leaves the whole model as it was; OK loads the
    // element then, into the object found again by its id (it may have gone meanwhile).
    if (MixerServer::GetWarnNewerVersion() && HasNewerXmlVersion (element, create))
    {
        // A caller that can answer later (a network peer's set) hears the outcome once the user has answered.
        struct Load
        {
            std::optional<int> outcome;
            PostedCommandAnswer::Answer answerLater;
        };

        MixerServer::SetWarnNewerVersion (false);
        auto copy = std::make_shared<juce::XmlElement> (element);
        auto load = std::make_shared<Load>();
        MixerServer::AskToLoadNewerSession (
            [id = objectId, copy, create, load] (bool ok)
            {
                auto* object = ok ? MixerServer::FindObjectById (id) : nullptr;
                load->outcome = object != nullptr ? object->ReadXmlTree (*copy, create) : (int) kMxErrSession;
                MixerServer::SetWarnNewerVersion (true);

                if (const auto answer = std::exchange (load->answerLater, nullptr))
                    answer (*load->outcome);
            });

        if (load->outcome.has_value())
            return *load->outcome;

        load->answerLater = PostedCommandAnswer::Defer();
        return kMxPending;
    }

    return ReadXmlTree (element, create);
}

bool CMxBase::HasNewerXmlVersion (const juce::XmlElement& element, bool create)
{
    if (GetBoolValue (kPropIsolate))
        return false;

    if (CMxXmlValue::IntAttribute (element, "version", 0) > classVersion)
        return true;

    auto* factory = CMxObjectFactory::Get();

    for (const auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        const auto type = XmlObjectTypeOf (*child);

        if (! child->hasAttribute ("type") || ! canHoldChildType (objectType, type))
            continue;

        if (auto* target =
                create ? nullptr
                       : FindXmlLoadTarget (*child, type, CMxXmlValue::IntAttribute (*child, "relative_index", -1)))
        {
            if (target->HasNewerXmlVersion (*child, create))
                return true;
        }
        else if (factory != nullptr && XmlHasNewerVersion (*child, type, *factory))
        {
            return true;
        }
    }

    return false;
}

int CMxBase::ReadXmlTree (juce::XmlElement& element, bool create)
{
    if (GetBoolValue (kPropIsolate))
        return kMxSuccess;

    if (const auto upgraded = UpgradeXml (element); upgraded != kMxSuccess)
        return upgraded;

    if (ReadXmlProperties (element) == kMxAbortLoad)
        return kMxAbortLoad;

    for (auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        // A quit that arrives during a long load is honoured between objects.
        if (MixerServer::ShouldAbandonLoad())
            return kMxAbortLoad;

        const auto type = XmlObjectTypeOf (*child);

        if (! child->hasAttribute ("type") || ! canHoldChildType (objectType, type))
            continue;

        auto* target = create
                           ? nullptr
                           : FindXmlLoadTarget (*child, type, CMxXmlValue::IntAttribute (*child, "relative_index", -1));
        const bool made = target == nullptr;

        if (made && (target = AddChildFromFactory (type)) == nullptr)
            continue;

        const auto result = target->ReadXmlTree (*child, create);

        if (made)
            target->SetFilterUnchanged (1);

        if (result != kMxSuccess)
            return result;
    }

    return kMxSuccess;
}

CMxBase* CMxBase::FindXmlLoadTarget (const juce::XmlElement& element, int type, int index)
{
    // A mixer goes back into the mixer of its unit, wherever that mixer stands now.
    if (type == kMixer)
    {
        for (const auto* property : element.getChildWithTagNameIterator ("property"))
        {
            if (propertyIdOf (*property) != kPropDeviceHwID)
                continue;

            const auto hardwareId = CMxXmlValue::ParseInt64 (propertyTextOf (*property));

            // 0 names no unit: it is what session-only mixers and MADI mixers without a unit write.
            if (! hardwareId || *hardwareId == 0)
                break;

            for (const auto& mixer : children[kMixer])
                if (mixer->GetInt64Value (kPropDeviceHwID) == *hardwareId)
                    return mixer.get();

            break;
        }
    }

    // The index a session records is the object's place among its parent's children of its kind.
    return CMxBase::FindChild (type, index);
}

CMxBase* CMxBase::AddChildFromFactory (int type)
{
    auto* factory = CMxObjectFactory::Get();

    if (factory == nullptr)
        return nullptr;

    auto object = factory->CreateObject (type);

    if (object == nullptr || object->GetObjectType() != type)
        return nullptr;

    // A new object takes every value of the file, also those equal to its defaults.
    object->SetFilterUnchanged (0);

    if (AddChild (object.get()) != kMxSuccess)
        return nullptr;

    return object.release();
}

int CMxBase::ReadXmlProperties (const juce::XmlElement& element)
{
    const auto& valueTypes = MixerServer::GetPropertyTypeNames();

    for (const auto* property : element.getChildWithTagNameIterator ("property"))
    {
        const auto id = propertyIdOf (*property);

        // A document carries the mix (CMxPropertyTable::DocumentsMaySet): pointer-carrying ids (kPropCommands among
        // them), application commands, file names and what the program keeps are never taken from a file. The ways
        // documents come in take such properties out first, with a warning (OutsideGate::keepToTheMix).
        if (! CMxPropertyTable::DocumentsMaySet (id))
            continue;

        const auto text = propertyTextOf (*property);

        if (! AcceptXmlProperty (id, text))
            continue;

        const auto valueType = valueTypes.GetNumber (property->getStringAttribute ("type"), -1);

        if (SetPropertyFromXmlText (id, valueType, text) == kMxAbortLoad)
            return kMxAbortLoad;
    }

    return kMxSuccess;
}

int CMxBase::SetPropertyFromXmlText (int propertyId, int valueType, const juce::String& text)
{
    // A number that does not read leaves the value as it is, and says so.
    if (! CMxXmlValue::Reads (valueType, text))
    {
        CMxFailureLog::Report (juce::String ("Unable to read property ")
                               + CMxPropertyTable::GetPropertyName (propertyId) + ": " + NumberText::refusal (text));
        return kMxErrValueType;
    }

    switch (valueType)
    {
        case kPTBoolean: return SetBoolValue (propertyId, *CMxXmlValue::ParseBool (text), 0);
        case kPTFloat: return SetFloatValue (propertyId, *CMxXmlValue::ParseFloat (text), 0);
        case kPTInt: return SetIntValue (propertyId, *CMxXmlValue::ParseInt (text), 0);
        case kPTInt64: return SetInt64Value (propertyId, *CMxXmlValue::ParseInt64 (text), 0);

        case kPTString:
        {
            // Text is only ever stored into a text property, never read as the bytes of a number.
            if (CMxPropertyTable::GetValueType (propertyId) != kPTString)
                return kMxErrValueType;

            CMxValueBuffer value;
            CMxValueBuffer::PutString (value.data(), text);
            return SetPropertyValue (propertyId, value.data(), 0);
        }

        default: return kMxErrValueType;
    }
}

void CMxBase::UpgradeInsertEffects (juce::XmlElement& channelElement)
{
    constexpr int maxSlots = 8;
    std::array<std::unique_ptr<juce::XmlElement>, maxSlots> inserts;
    std::array<std::unique_ptr<juce::XmlElement>, maxSlots> powers;
    bool tookAny = false;

    for (int i = 0; i < channelElement.getNumChildElements();)
    {
        auto* child = channelElement.getChildElement (i);
        int slot = 0;
        bool isPower = false;

        if (child->hasTagName ("property"))
        {
            const auto id = propertyIdOf (*child);
            isPower = id >= kPropEffect1Power && id <= kPropEffect5Power;

            if (! isPower)
            {
                ++i;
                continue;
            }

            slot = id - kPropEffect1Power;
        }
        else if (child->hasTagName ("insert_effect"))
        {
            // Missing, the index is slot 0; one that does not read is no slot at all.
            slot = child->hasAttribute ("index") ? CMxXmlValue::IntAttribute (*child, "index", -1) : 0;
        }
        else
        {
            ++i;
            continue;
        }

        channelElement.removeChildElement (child, false);
        std::unique_ptr<juce::XmlElement> taken (child);
        tookAny = true;

        if (slot < 0 || slot >= maxSlots)
            continue;

        if (isPower)
        {
            taken->setAttribute ("id", MixerServer::GetPropertyName (kPropPower));
            powers[(size_t) slot] = std::move (taken);
        }
        else
        {
            inserts[(size_t) slot] = std::move (taken);
        }
    }

    if (! tookAny)
        return;

    const auto slots = juce::jmin (GetNumInsertSlots(), maxSlots);

    for (int slot = 0; slot < slots; ++slot)
    {
        auto* effect = channelElement.createNewChildElement ("mixer_object");
        effect->setAttribute ("type", MixerServer::GetObjectTypeName (kEffect));
        effect->setAttribute ("relative_index", slot);
        effect->setAttribute ("version", 1);

        if (inserts[(size_t) slot] != nullptr)
            effect->addChildElement (inserts[(size_t) slot].release());

        if (powers[(size_t) slot] != nullptr)
            effect->addChildElement (powers[(size_t) slot].release());
    }
}

//==============================================================================
CMxBase* FindAncestorOfType (CMxBase* object, int objectType)
{
    if (object == nullptr || ! CMxPropertyTable::IsValidObjectType (objectType))
        return nullptr;

    alignas (8) char value[kMxValueBufferSize];

    while (object->GetPropertyValue (kPropParentID, value) == kMxSuccess)
    {
        // An object in the tree knows its parent; the registry answers for one already taken out of it.
        const auto id = (uint32_t) CMxValueBuffer::GetInt (value);
        auto* parent = object->GetParent();
        object = parent != nullptr && parent->GetObjectId() == id ? parent : MixerServer::FindObjectById (id);

        if (object == nullptr)
            return nullptr;

        alignas (8) char type[kMxValueBufferSize];

        if (object->GetPropertyValue (kPropType, type) == kMxSuccess && CMxValueBuffer::GetInt (type) == objectType)
            return object;
    }

    return nullptr;
}

int CMxJsonToCString (const juce::var& value, char** text)
{
    if (text == nullptr)
        return kMxErrNotFound;

    const auto json = JsonText (value);
    const auto* utf8 = json.toRawUTF8();
    const auto length = std::strlen (utf8);

    *text = static_cast<char*> (std::malloc (length + 1));

    if (*text == nullptr)
        return kMxErrNotFound;

    std::memcpy (*text, utf8, length + 1);
    return kMxSuccess;
}
