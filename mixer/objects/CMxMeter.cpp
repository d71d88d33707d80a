#include "mixer/objects/CMxMeter.h"

#include "model/CMxValueBuffer.h"
#include "model/GlobalSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
constexpr float kSmallestDifference = 1.0f / 8388608.0f; // 2^-23

// The decay factor coefficient^steps. Every meter decays on every tick, by the same few step counts, so those
// factors are kept instead of calling pow each time; the values are pow's own.
float decayFactor (float coefficient, uint32_t steps)
{
    struct Factors
    {
        float coefficient = -1.0f;
        std::array<float, 8> values {};
    };

    thread_local Factors factors;

    if (steps >= factors.values.size())
        return (float) std::pow ((double) coefficient, (double) steps);

    if (factors.coefficient != coefficient)
    {
        for (size_t k = 0; k < factors.values.size(); ++k)
            factors.values[k] = (float) std::pow ((double) coefficient, (double) k);

        factors.coefficient = coefficient;
    }

    return factors.values[steps];
}

float getDecayCoefficient()
{
    auto* settings = GlobalSettings::getInstanceWithoutCreating();
    return settings != nullptr ? settings->GetMeterDecayCoefficient() : 0.993f;
}
} // namespace

CMxMeter::CMxMeter (const juce::String& meterName)
    : CMxBase (kMeter, meterName, 0)
{
    // Meters are fed by their channels' owners on the mixer's poll.
    SetHasPeriodicWork (false);
}

int32_t CMxMeter::GetHoldTimeMs (int holdMode) noexcept
{
    constexpr int32_t holdTimes[] = { 0, 1000, 3000, 5000, 10000, -1 };
    return holdMode >= 0 && holdMode < 6 ? holdTimes[holdMode] : 0;
}

bool CMxMeter::IsTwoMeterChannelProperty (int propertyId) noexcept
{
    switch (propertyId)
    {
        case kPropMeterLevel:
        case kPropMeterPeakLevel:
        case kPropMeterClip:
        case kPropMeterLevel2:
        case kPropMeterPeakLevel2:
        case kPropMeterClip2: return true;
        default: return false;
    }
}

std::pair<int, int> CMxMeter::GetTwoMeterChannelProperty (int propertyId) noexcept
{
    switch (propertyId)
    {
        case kPropMeterLevel2: return { 1, kPropMeterLevel };
        case kPropMeterPeakLevel2: return { 1, kPropMeterPeakLevel };
        case kPropMeterClip2: return { 1, kPropMeterClip };
        default: return { 0, propertyId };
    }
}

void CMxMeter::AddTwoMeters (CMxBase& channel)
{
    const struct
    {
        const char* name;
        int level, peak, clip;
    } meters[] = { { "Main A", kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip },
                   { "Main B", kPropMeterLevel2, kPropMeterPeakLevel2, kPropMeterClip2 } };

    for (const auto& row : meters)
    {
        auto meter = std::make_unique<CMxMeter> (row.name);
        meter->SetOwner (&channel, row.level, row.peak, row.clip);
        meter->SetDecayInterval (16);

        if (channel.AddChild (meter.get()) == kMxSuccess)
            meter.release();
    }
}

CMxMeter* CMxMeter::FindMeter (CMxBase& channel, int index)
{
    return dynamic_cast<CMxMeter*> (channel.FindChild (kMeter, index));
}

int CMxMeter::GetTwoMeterChannelValue (CMxBase& channel, int propertyId, void* value)
{
    const auto [index, meterPropertyId] = GetTwoMeterChannelProperty (propertyId);
    auto* meter = FindMeter (channel, index);
    return meter != nullptr ? meter->GetPropertyValue (meterPropertyId, value) : kMxErrProperty;
}

void CMxMeter::UpdateTwoMeters (CMxBase& channel, uint32_t now, bool clipA, bool clipB, int32_t peakHoldMs,
                                int32_t clipHoldMs, float levelADb, float levelBDb)
{
    if (auto* meterA = FindMeter (channel, 0))
        meterA->Update (now, clipA, peakHoldMs, clipHoldMs, levelADb);

    if (auto* meterB = FindMeter (channel, 1))
        meterB->Update (now, clipB, peakHoldMs, clipHoldMs, levelBDb);
}

void CMxMeter::SetOwner (CMxBase* newOwner, int levelPropertyId, int peakPropertyId, int clipPropertyId) noexcept
{
    owner = newOwner;
    followedKnown = false;
    ownerLevelId = levelPropertyId;
    ownerPeakId = peakPropertyId;
    ownerClipId = clipPropertyId;
}

void CMxMeter::SetDecayInterval (int32_t milliseconds) noexcept
{
    state->level.decayInterval = milliseconds;
    state->peak.decayInterval = milliseconds;
}

void CMxMeter::AttachState (State& slot) noexcept
{
    if (&slot != state)
        slot = *state;

    state = &slot;
}

bool CMxMeter::DetachStateFrom (const State* first, const State* last) noexcept
{
    if (state == &ownState || state < first || state >= last)
        return false;

    ownState = *state;
    state = &ownState;
    return true;
}

bool CMxMeter::IsAtRest() const noexcept
{
    const auto& s = *state;
    return s.level.held == kFloor && s.peak.held == kFloor && s.clipRecord.held == kFloor && s.lastLevelRead == kFloor
           && s.lastPeakRead == kFloor && s.lastClipRead == 0;
}

bool CMxMeter::IsFollowed() noexcept
{
    // Without the unchanged filter every step is announced through the set pipeline, which tells the watchers.
    if (! watchers.empty() && GetFilterUnchanged() == 0)
        return true;

    // Asked of every meter on every tick, while registrations are rare: the answer is kept until one happens.
    const auto changes = GetPropertyCallbackChanges();

    if (followedKnown && followedAtChanges == changes)
        return followed;

    const auto has = [] (const CMxBase* object, int propertyId)
    { return object != nullptr && object->HasPropertyChangeCallbacks (propertyId); };

    followed = has (this, kPropMeterLevel) || has (this, kPropMeterPeakLevel) || has (this, kPropMeterClip)
               || has (owner, ownerLevelId) || has (owner, ownerPeakId) || has (owner, ownerClipId);
    followedKnown = true;
    followedAtChanges = changes;
    return followed;
}

CMxMeter::Tick CMxMeter::Tick::Of (uint32_t now, int32_t peakHoldMs, int32_t clipHoldMs)
{
    return { now, peakHoldMs, clipHoldMs, getDecayCoefficient() };
}

void CMxMeter::Update (uint32_t now, bool clip, int32_t peakHoldMs, int32_t clipHoldMs, float levelDb)
{
    Feed (Tick::Of (now, peakHoldMs, clipHoldMs), clip, levelDb);
}

void CMxMeter::Feed (const Tick& tick, bool clip, float levelDb)
{
    auto& s = *state;
    const auto coefficient = tick.decayCoefficient;
    const auto levelBefore = s.level.held, peakBefore = s.peak.held, clipBefore = s.clipRecord.held;

    s.peak.holdTime = tick.peakHoldMs;
    s.clipRecord.holdTime = tick.clipHoldMs;

    if (! IsFollowed())
    {
        // No callback hears the announcements: the ballistics still run, so peaks and clips are held for a later
        // reader, the reads latch what the set pipeline's unchanged test would have latched, and what would have
        // been announced is recorded for the watchers.
        bool recorded = Record (kPropMeterLevel, s.level.Step (levelDb, tick.now, coefficient));
        recorded |= Record (kPropMeterPeakLevel, s.peak.Step (levelDb, tick.now, coefficient));
        recorded |= RecordClip (s.clipRecord.Step (clip ? 0.0f : kFloor, tick.now, coefficient) == 0.0f);
        SetHardwareApplySuspended (0);

        if (recorded)
            for (size_t i = 0; i < watchers.size(); ++i)
                watchers[i]->MeterValuesRecorded (tick.now);
    }
    else
    {
        SetHardwareApplySuspended (1);
        Announce (kPropMeterLevel, s.level.Step (levelDb, tick.now, coefficient));
        Announce (kPropMeterPeakLevel, s.peak.Step (levelDb, tick.now, coefficient));
        AnnounceClip (s.clipRecord.Step (clip ? 0.0f : kFloor, tick.now, coefficient) == 0.0f);
        SetHardwareApplySuspended (0);
    }

    if (s.level.held != levelBefore || s.peak.held != peakBefore || s.clipRecord.held != clipBefore)
        ++valueChanges;
}

// The set pipeline's way with a meter's level or peak, without its general steps: a value that is no number is
// refused, the value is held to the property's range, a read latches and answers what was last announced, and
// only a different value is announced (never to the hardware, never marking the session).
void CMxMeter::Announce (int propertyId, float value)
{
    if (GetFilterUnchanged() == 0 || ! std::isfinite (value))
    {
        (void) SetFloatValue (propertyId, value, 0);
        return;
    }

    if (float clamped; LatchChange (propertyId, value, clamped))
    {
        CMxValueBuffer buffer;
        CMxValueBuffer::PutFloat (buffer.data(), clamped);
        NotifyPropertyChange (propertyId, buffer.data());
    }
}

void CMxMeter::AnnounceClip (bool clip)
{
    if (GetFilterUnchanged() == 0)
    {
        (void) SetBoolValue (kPropMeterClip, clip, 0);
        return;
    }

    if (LatchClipChange (clip))
    {
        CMxValueBuffer buffer;
        CMxValueBuffer::PutBool (buffer.data(), clip);
        NotifyPropertyChange (kPropMeterClip, buffer.data());
    }
}

// What Announce would do with a value, without telling anyone: a value that Announce would announce is counted
// and kept as the last recorded one.
bool CMxMeter::Record (int propertyId, float value) noexcept
{
    float clamped;

    if (! LatchChange (propertyId, value, clamped) || ! std::isfinite (value))
        return false;

    const bool isLevel = propertyId == kPropMeterLevel;
    (isLevel ? state->recordedLevel : state->recordedPeak) = clamped;
    ++state->recordedCounts[isLevel ? 0 : 1];
    return true;
}

bool CMxMeter::RecordClip (bool clip) noexcept
{
    if (! LatchClipChange (clip))
        return false;

    state->recordedClip = clip;
    ++state->recordedCounts[2];
    return true;
}

// The unchanged test of a level or peak a poll announces: the read latches the value held now; true, with the
// value held to the property's range, when it differs from the value latched before (a value that is no number
// differs from every other).
bool CMxMeter::LatchChange (int propertyId, float value, float& clamped) noexcept
{
    const auto& info = CMxPropertyInfoTable[propertyId];
    clamped = juce::jlimit (info.minimum, info.maximum, value);
    auto& lastRead = propertyId == kPropMeterLevel ? state->lastLevelRead : state->lastPeakRead;
    return ! (std::abs (std::exchange (lastRead, value) - clamped) <= kSmallestDifference);
}

// The same for the clip: the read latches whether the clip is held now; true when the clip differs from that.
bool CMxMeter::LatchClipChange (bool clip) noexcept
{
    const auto held = std::abs (state->clipRecord.held) < kSmallestDifference ? 1 : 0;
    return std::exchange (state->lastClipRead, held) != (clip ? 1 : 0);
}

bool CMxMeter::IsAnnouncedValue (int propertyId) noexcept
{
    return propertyId == kPropMeterLevel || propertyId == kPropMeterPeakLevel || propertyId == kPropMeterClip;
}

uint32_t CMxMeter::GetRecordedAnnouncement (int propertyId, void* value) const noexcept
{
    const auto& s = *state;

    switch (propertyId)
    {
        case kPropMeterLevel:
            if (value != nullptr)
                CMxValueBuffer::PutFloat (value, s.recordedLevel);

            return s.recordedCounts[0];

        case kPropMeterPeakLevel:
            if (value != nullptr)
                CMxValueBuffer::PutFloat (value, s.recordedPeak);

            return s.recordedCounts[1];

        case kPropMeterClip:
            if (value != nullptr)
                CMxValueBuffer::PutBool (value, s.recordedClip);

            return s.recordedCounts[2];

        default: return 0;
    }
}

void CMxMeter::AddWatcher (Watcher& watcher)
{
    if (std::find (watchers.begin(), watchers.end(), &watcher) == watchers.end())
        watchers.push_back (&watcher);
}

void CMxMeter::RemoveWatcher (Watcher& watcher) noexcept
{
    watchers.erase (std::remove (watchers.begin(), watchers.end(), &watcher), watchers.end());
}

void CMxMeter::NotifyPropertyChange (int propertyId, const void* value)
{
    CMxBase::NotifyPropertyChange (propertyId, value);

    if (IsAnnouncedValue (propertyId))
        for (size_t i = 0; i < watchers.size(); ++i)
            watchers[i]->MeterValueNoticed (*this, propertyId, value);

    if (owner == nullptr)
        return;

    const int ownerId = propertyId == kPropMeterLevel       ? ownerLevelId
                        : propertyId == kPropMeterPeakLevel ? ownerPeakId
                        : propertyId == kPropMeterClip      ? ownerClipId
                                                            : kNoProperty;

    if (ownerId != kNoProperty)
        owner->NotifyPropertyChange (ownerId, value);
}

void CMxMeter::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);
    propertyIds.insert ({ kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip });
}

int CMxMeter::GetProperty (int propertyId, void* value)
{
    // A read answers what the previous read latched and latches the value held now, so the set pipeline's
    // unchanged test drops a value only when it equals the one announced last.
    switch (propertyId)
    {
        case kPropMeterLevel:
            CMxValueBuffer::PutFloat (value, state->lastLevelRead);
            state->lastLevelRead = state->level.held;
            return kMxSuccess;

        case kPropMeterPeakLevel:
            CMxValueBuffer::PutFloat (value, state->lastPeakRead);
            state->lastPeakRead = state->peak.held;
            return kMxSuccess;

        case kPropMeterClip:
            CMxValueBuffer::PutInt (value, state->lastClipRead);
            state->lastClipRead = std::abs (state->clipRecord.held) < kSmallestDifference ? 1 : 0;
            return kMxSuccess;

        case kPropClearPeak:
        case kPropClearClip: CMxValueBuffer::PutBool (value, false); return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

int CMxMeter::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    switch (propertyId)
    {
        case kPropMeterLevel:
        case kPropMeterPeakLevel:
        case kPropMeterClip: return kMxSuccess;

        case kPropClearPeak:
            state->peak.Reset();
            ++valueChanges;
            return kMxSuccess;

        case kPropClearClip:
            state->clipRecord.Reset();
            ++valueChanges;
            return kMxSuccess;

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

//==============================================================================
void CMxMeter::Ballistics::Reset() noexcept
{
    input = kFloor;
    held = kFloor;
    holdActive = false;
    decayActive = false;
}

int CMxMeter::Ballistics::HoldState (uint32_t now)
{
    if (! holdActive)
        return 0;

    if (holdTime == -1)
        return 1;

    // Unsigned difference: correct across the 32-bit wrap of the tick clock.
    if (now - holdStart >= (uint32_t) holdTime)
    {
        holdActive = false;
        return 2;
    }

    return 1;
}

uint32_t CMxMeter::Ballistics::DecaySteps (uint32_t now) const
{
    if (! decayActive || decayInterval == 0)
        return 0;

    return (now - decayStart) / (uint32_t) decayInterval;
}

float CMxMeter::Ballistics::Step (float x, uint32_t now, float decayCoefficient)
{
    input = x;

    if (x >= held || (holdTime == 0 && std::abs (x - held) < kSmallestDifference))
    {
        held = x;
        holdActive = true;
        holdStart = now;
    }

    switch (HoldState (now))
    {
        case 0:
            if (decayInterval == 0)
            {
                held = input;
            }
            else if (const auto steps = DecaySteps (now); steps > 0)
            {
                const auto factor = decayFactor (decayCoefficient, steps);
                held = (held - kFloor) * factor + kFloor;

                if (input > held)
                    held = input;

                decayActive = true;
                decayStart = now;
            }
            break;

        case 2:
            if (decayInterval != 0)
            {
                decayActive = true;
                decayStart = now;
            }
            else
            {
                held = input;
            }
            break;

        default: break;
    }

    return held;
}
