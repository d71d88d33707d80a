#include "model/CMxBase.h"

// The set pipeline: reads, range clamp, unchanged test, store, dirty mark, hardware apply, take-back of what
// the unit refuses and the change notice.

#include "model/CMxTakeBackScope.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>

namespace
{
// Two floats count as equal within one step of the 23-bit mantissa at 1.0.
constexpr float floatEqualityTolerance = 1.1920929e-7f;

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
} // namespace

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

    if (hardwareApplySuspended == 0 && propertyId != propertyFromHardware && ! CMxTakeBackScope::IsOpen())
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
            const CMxTakeBackScope takingBack;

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

void CMxBase::MarkPropertyFromHardware (int propertyId, bool on)
{
    if (on)
        propertyFromHardware = propertyId;
    else if (propertyFromHardware == propertyId)
        propertyFromHardware = kNoProperty;
}
