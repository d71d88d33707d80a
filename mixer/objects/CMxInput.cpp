/*
 * Holds the settings of one mixer input and serves them to the rest of the program: property reads
 * and defaults, session XML, stereo pairing, gain and fader scales, and the feeding of its meters.
 * A property read passes the meter ids, then ServesProperty, then the special cases, then the
 * float and integer fields, and ends at the base class. Many answers depend on the mixer type,
 * which is fetched through the parent, so they are only meaningful once the input has a mixer. The
 * meters are built with the input but join the object tree in OnAdded, when that type is known.
 */
#include "mixer/objects/CMxInput.h"

#include "mixer/objects/CMxInputEncoding.h"
#include "mixer/objects/CMxInputTables.h"
#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxXmlValue.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/MixerServerTree.h"
#include "platform/text/NumberText.h"

#include <juce_events/juce_events.h>

using namespace CMxInputTables;
using namespace CMxInputEncoding;

namespace
{
// The fader taper of the 64-channel MADI units, which reaches +12 dB; the digital gain of every line input
// follows it too.
const float madiFaderTaper[] = { -144.0f, -60.0f, -38.0f, -20.0f, -15.0f, -10.0f, -5.0f, 0.0f, 6.0f, 12.0f };
// Has to equal the number of entries in madiFaderTaper, because the taper functions receive a bare
// pointer and this count.
constexpr int madiFaderTaperPoints = 10;

// The names the first four meters take on a 64-channel MADI unit, which feeds only those.
const char* const madiMeterNames[4] = { "Processed Input Meter", "Processed Input Meter2", "Raw Input Meter",
                                        "Raw Input Meter2" };

// Reduces any non-zero integer to "1", so the session text does not depend on which non-zero value
// the field happens to hold.
juce::String boolText (int32_t value)
{
    return value != 0 ? "1" : "0";
}
} // namespace

CMxInput::CMxInput()
    : CMxBase (kInput, "Input", kClassVersion)
    , CMxPluginHelper (kChannelSlots)
{
    // No tick is needed at first; FollowPendingWork switches it on while a preamp power change or
    // a gain restore is waiting.
    SetHasPeriodicWork (false);
    // The gain pairs are derived from the pans and start as zeros, so they are computed here for
    // the default pans. Without this, post-fader stereo metering would multiply the raw levels by
    // zero until the first pan edit.
    mainPanGains = PanGains (mainPan);
    mainPan2Gains = PanGains (mainPan2);
    aux1PanGains = PanGains (aux1Pan);
    aux2PanGains = PanGains (aux2Pan);

    for (size_t k = 0; k < hpPanGains.size(); ++k)
        hpPanGains[k] = PanGains (hpPans[k]);

    RecomputeSendGains();

    for (int k = 0; k < kNumMeters; ++k)
    {
        auto meter = std::make_unique<CMxMeter> (meterIds[k].name);
        meter->SetOwner (this, meterIds[k].level, meterIds[k].peak, meterIds[k].clip);
        meter->SetDecayInterval (16);
        // The raw pointer serves the later reads and feeds, while unattachedMeters keeps ownership
        // until the object tree takes it. A meter that is not added is therefore still deleted
        // with the input.
        meters[(size_t) k] = meter.get();
        unattachedMeters[(size_t) k] = std::move (meter);
    }

    preampHost.size = (int32_t) sizeof (PreampHostInterface);
    preampHost.version = 0x10001;
    // The callbacks are static functions, so the context is their only way back to this input. The
    // table is valid only while the input exists at this address, which fits the class being
    // non-copyable.
    preampHost.context = this;
    preampHost.set = PreampSet;
    preampHost.get = PreampGet;
    preampHost.add = PreampAdd;
    preampHost.remove = PreampRemove;
}

CMxInput::~CMxInput()
{
    // Passes on the owning pointer and not customPreamp, which can point to an instance that the
    // plug-in chain holds and must not be deleted twice.
    MixerPluginManager::DeletePlugin (std::move (ownedCustomPreamp));
}

//==============================================================================
CMxMixer* CMxInput::GetMixer()
{
    return dynamic_cast<CMxMixer*> (FindAncestorOfType (this, kMixer));
}

int CMxInput::GetMixerTypeId()
{
    auto* mixer = GetMixer();
    // Zero could not stand for a missing mixer, because it is a mixer type of its own; callers
    // test for -1.
    return mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
}

bool CMxInput::IsOnline()
{
    auto* mixer = GetMixer();
    return mixer != nullptr && mixer->GetBoolValue (kPropDeviceOnline);
}

// Answers the id whether or not the unit is online, and 0 without a mixer. GetOnlineDeviceHwID is
// the variant that also requires the unit to be online.
int64_t CMxInput::GetUnitHardwareId()
{
    auto* mixer = GetMixer();
    return mixer != nullptr ? mixer->GetInt64Value (kPropDeviceHwID) : 0;
}

uint64_t CMxInput::GetOnlineDeviceHwID()
{
    return IsOnline() ? (uint64_t) GetUnitHardwareId() : 0;
}

bool CMxInput::HasPreamp()
{
    return HasPreamp (GetMixerTypeId());
}

// The missing mixer is tested first, so even a mic input has no preamp until it is added. After
// that the mic type is enough on any mixer, while on the two listed types the zero-based hardware
// index decides whatever the I/O type is. Hardware input 2 set to line, for example, has a preamp
// on a Talvern (2 < 4) but not on a Pellorin, where only 0 and 1 qualify.
bool CMxInput::HasPreamp (int type) const noexcept
{
    if (type == -1)
        return false;

    if (ioType == kMicIOType)
        return true;

    return (type == kMixerTypePellorin && hardwareInput < 2) || (type == kMixerTypeTalvern && hardwareInput < 4);
}

// The ranges lie inside those of HasPreamp, so an input that passes here has a preamp as well. A
// change to one set of ranges needs a look at the other.
bool CMxInput::HasHiZ()
{
    const auto type = GetMixerTypeId();
    return (type == kMixerTypePellorin && hardwareInput == 0) || (type == kMixerTypeTalvern && hardwareInput < 2);
}

bool CMxInput::IsCustomPreampActive()
{
    return HasPreamp() && customPreamp != nullptr && customPreampPower != 0;
}

// On a Talvern or Pellorin the preamp is tested before the I/O type, so hardware input 1 answers 2
// even while it is set to line. A T16 only ever answers 0 or 1, and a missing mixer gives 0
// through the default case.
int CMxInput::GetPadKind()
{
    switch (GetMixerTypeId())
    {
        case kMixerTypeTalvern:
        case kMixerTypePellorin: return HasPreamp() ? 2 : (ioType == kLineIOType ? 1 : 0);
        case kMixerTypeT16: return ioType == kLineIOType ? 1 : 0;
        default: return 0;
    }
}

CMxInput* CMxInput::FindStereoPartner (bool& isRight)
{
    // Set before the mixer is looked up, so the caller gets a valid side even when the answer is
    // null.
    isRight = (hardwareInput & 1) != 0;
    auto* mixer = GetMixer();

    if (mixer == nullptr)
        return nullptr;

    // Flipping the lowest bit pairs an even index with the next odd one, in both directions: 4
    // gives 5 and 5 gives 4.
    const auto partnerInput = hardwareInput ^ 1;

    for (int i = 0, n = mixer->NumChildrenOfType (kInput); i < n; ++i)
        if (auto* input = dynamic_cast<CMxInput*> (mixer->FindChild (kInput, i)); input != nullptr && input != this)
            if (input->hardwareInput == partnerInput)
                return input;

    return nullptr;
}

// The count is worked out once and then kept, with 0 meaning not known yet. The 0 returned without
// a mixer is not stored, so a call made before the input is added does not fix the knob at no
// steps.
int CMxInput::GetGainSteps()
{
    if (gainSteps != 0)
        return gainSteps;

    const auto type = GetMixerTypeId();

    if (type == -1)
        return 0;

    gainSteps = type == kMixerTypePellorin ? 54 : 48;
    return gainSteps;
}

std::pair<int, float> CMxInput::GainToPosition (float decibels)
{
    // The namespace has to be spelled out: inside the class the plain name finds this one-argument
    // member first and hides the free function, in spite of the using directive.
    return CMxInputEncoding::GainToPosition (decibels, GetGainSteps());
}

std::pair<int, float> CMxInput::PositionToGain (float position)
{
    return CMxInputEncoding::PositionToGain (position, GetGainSteps());
}

float CMxInput::FaderLevelToPosition (float level)
{
    // Only the M64 has a table here; for the other types the null pointer and zero count leave the
    // choice of taper to LevelToTaper. PositionToFaderLevel has to make the same choice, or a
    // level would not survive the trip to a position and back.
    return GetMixerTypeId() == kMixerTypeM64 ? LevelToTaper (madiFaderTaper, madiFaderTaperPoints, level)
                                             : LevelToTaper (nullptr, 0, level);
}

float CMxInput::PositionToFaderLevel (float position)
{
    return GetMixerTypeId() == kMixerTypeM64 ? TaperToLevel (madiFaderTaper, madiFaderTaperPoints, position)
                                             : TaperToLevel (nullptr, 0, position);
}

float CMxInput::TrimToPosition (float gain)
{
    return LevelToTaper (madiFaderTaper, madiFaderTaperPoints, gain);
}

float CMxInput::PositionToTrim (float position)
{
    return TaperToLevel (madiFaderTaper, madiFaderTaperPoints, position);
}

float CMxInput::GainStepToPosition (int step)
{
    const auto steps = GetGainSteps();
    // The test avoids a division by zero while there is no mixer. The same step means different
    // positions on different units: step 27 is 27 / 54 = 0.5 on a Pellorin, but 27 / 48 = 0.5625
    // elsewhere.
    return steps > 0 ? (float) step / (float) steps : 0.0f;
}

// An index outside 0 to 13 gives null. On a MADI unit, indices 4 to 13 still give the meters that
// were built but not added as children.
CMxMeter* CMxInput::GetMeter (int index) const
{
    return juce::isPositiveAndBelow (index, kNumMeters) ? meters[(size_t) index] : nullptr;
}

//==============================================================================
void CMxInput::OnAdded()
{
    // Only now is the mixer type known: a 64-channel MADI unit meters each input in four places.
    const bool madi = GetMixerTypeId() == kMixerTypeM64;
    // The meters beyond this count stay in unattachedMeters. They can still be read and fed
    // through the raw pointers, so the metering code needs no special case for the smaller set.
    const int count = madi ? 4 : kNumMeters;

    for (int k = 0; k < count; ++k)
    {
        auto& meter = unattachedMeters[(size_t) k];

        if (madi)
        {
            // The new name is set before the meter joins the tree, so the tree does not hold it
            // under its table name first.
            CMxValueBuffer name;
            CMxValueBuffer::PutString (name.data(), madiMeterNames[k]);
            (void) meter->SetPropertyValue (kPropName, name.data(), 0);
        }

        // Ownership passes to the tree only on success. Releasing earlier would leak a meter that
        // was refused, and not releasing at all would delete an accepted one twice.
        if (AddChild (meter.get()) == kMxSuccess)
            meter.release();
    }

    if (madi)
        SetDelayCompGroup (-1, true);
}

void CMxInput::Update (int timerId)
{
    if (timerId != 0)
        return;

    // The chain runs on the mixer's poll; the input's own tick carries out what a custom preamp left waiting.
    ApplyPendingPreampPower();
    ApplyPendingGainRestore();
    // Runs last because it reads the flags as the two calls above left them, and ends the tick
    // once neither is set.
    FollowPendingWork();
}

void CMxInput::FollowPendingWork() noexcept
{
    // Has to be called after either flag changes; a flag set without it could wait for a tick that
    // does not come.
    SetHasPeriodicWork (pendingPreampPowerSet || pendingGainRestore);
}

void CMxInput::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);
    propertyIds.insert ({ kPropStereo, kPropPreset, kPropGain, kPropGainTapered, kPropFaderLevel,
                          kPropFaderLevelTapered, kPropDelayCompGroup, kPropLatency, kPropIsolate });
}

void CMxInput::NotifyPropertyChange (int propertyId, const void* value)
{
    if (propertyId != kPropGain)
    {
        CMxBase::NotifyPropertyChange (propertyId, value);
        return;
    }

    // The value passed in is ignored for the gain, so the field must be stored before listeners
    // are told. If a request for 4 dB was raised to the stock preamp's floor of 10 dB, the
    // listeners hear 10.
    CMxValueBuffer stored;
    CMxValueBuffer::PutFloat (stored.data(), gain);
    CMxBase::NotifyPropertyChange (propertyId, stored.data());
}

//==============================================================================
float* CMxInput::FindFloatField (int propertyId)
{
    // Maps an id to the input's own storage, so one lookup serves every plain float property. Null
    // means the id has no float field, and the caller goes on to try the integer ones.
    switch (propertyId)
    {
        case kPropAux1SendLevel: return &aux1SendLevel;
        case kPropAux1SendLevelTapered: return &aux1SendPosition;
        case kPropAux2SendLevel: return &aux2SendLevel;
        case kPropAux2SendLevelTapered: return &aux2SendPosition;
        case kPropAux1PanPosition: return &aux1Pan;
        case kPropAux2PanPosition: return &aux2Pan;
        case kPropCRPanPosition: return &mainPan;
        case kPropCRPanPosition2: return &mainPan2;
        case kPropFaderLevel: return &faderLevel;
        case kPropFaderLevelTapered: return &faderPosition;
        case kPropGain: return &gain;
        case kPropGainTapered: return &gainPosition;
        default: break;
    }

    // IndexOf gives the place of the id in its table, and the same place is used in the value
    // array, so the id tables and the arrays must keep the same order. A negative result means the
    // id is not in the table.
    if (const auto k = IndexOf (hpSendIds, propertyId); k >= 0)
        return &hpSendLevels[(size_t) k];

    if (const auto k = IndexOf (hpPositionIds, propertyId); k >= 0)
        return &hpSendPositions[(size_t) k];

    if (const auto k = IndexOf (hpPanIds, propertyId); k >= 0)
        return &hpPans[(size_t) k];

    // Relies on the ids being consecutive: the first maps to element 0 and each later one to the
    // next. The range must not outgrow the nine elements of preampValues.
    if (propertyId >= firstPreampValueId && propertyId <= lastPreampValueId)
        return &preampValues[(size_t) (propertyId - firstPreampValueId)];

    return nullptr;
}

int32_t* CMxInput::FindIntField (int propertyId)
{
    switch (propertyId)
    {
        case kPropIOType: return &ioType;
        case kPropStereo: return &stereo;
        case kPropPhaseInvert: return &phaseInvert;
        case kPropMute: return &mute;
        case kPropSolo: return &solo;
        case kPropAux1Bypass: return &aux1Bypass;
        case kPropAux2Bypass: return &aux2Bypass;
        case kPropFWSynchIn: return &hardwareInput;
        case kPropOutputDestination: return &outputDestination;
        case kPropDirectOutputMonitorMixEnable: return &directOutputMonitorMix;
        case kProp48VEnable: return &phantomPower;
        case kPropImpedance: return &impedance;
        case kPropHiZImpedance: return &hiZImpedance;
        case kPropHiZ: return &hiZ;
        case kPropLowCut: return &lowCut;
        case kPropLimiter: return &limiter;
        case kPropSelectedOnFrontPanel: return &selectedOnFrontPanel;
        case kPropSRCActive: return &srcActive;
        case kPropPreampInputKnobSteps: return &preampKnobSteps;
        case kPropPreampSelectedParam: return &preampSelectedParam;
        case kPropLatency: return &latency;
        default: break;
    }

    if (const auto k = IndexOf (hpBypassIds, propertyId); k >= 0)
        return &hpBypass[(size_t) k];

    return nullptr;
}

bool CMxInput::IsMeterProperty (int propertyId) const
{
    for (const auto& ids : meterIds)
        if (ids.level == propertyId || ids.peak == propertyId || ids.clip == propertyId)
            return true;

    return false;
}

int CMxInput::ReadMeterProperty (int propertyId, void* value)
{
    for (int k = 0; k < kNumMeters; ++k)
    {
        const auto& ids = meterIds[k];
        // Translates the input's id into the meter's own, since the input gives each meter
        // separate ids for the same three readings. The peak id in row 3 of meterIds, for
        // instance, is read as kPropMeterPeakLevel from meters[3].
        const int meterId = propertyId == ids.level  ? kPropMeterLevel
                            : propertyId == ids.peak ? kPropMeterPeakLevel
                            : propertyId == ids.clip ? kPropMeterClip
                                                     : kNoProperty;

        if (meterId != kNoProperty)
            return meters[(size_t) k]->GetPropertyValue (meterId, value);
    }

    return kMxErrProperty;
}

// Decides whether this input has the property at all. A false answer makes GetProperty report
// kMxErrProperty, so the leftover contents of a field that does not apply are not shown. Ids not
// listed here pass, which lets the base class judge the ones it knows.
bool CMxInput::ServesProperty (int propertyId)
{
    switch (propertyId)
    {
        case kPropGain:
        case kPropGainTapered: return HasGainControl (ioType);

        case kProp48VEnable:
        case kPropImpedance:
        case kPropLowCut:
        case kPropSelectedOnFrontPanel:
        case kPropPreampSelectedParam:
        case kPropPreampInputKnobSteps:
        case kPropCustomIntegratedPreampPower: return HasPreamp();

        case kPropPad: return ioType == kMicIOType || ioType == kLineIOType;
        case kPropHiZImpedance: return HasHiZ();
        case kPropSRCActive: return ioType == kDigitalIOType;
        // Without a mixer the type is -1, which differs from the M64, so the destination can be
        // read before the input is added.
        case kPropOutputDestination: return GetMixerTypeId() != kMixerTypeM64;

        default:
            if (propertyId >= firstPreampValueId && propertyId <= lastPreampValueId)
                return HasPreamp();

            return true;
    }
}

int CMxInput::GetProperty (int propertyId, void* value)
{
    if (IsMeterProperty (propertyId))
        return ReadMeterProperty (propertyId, value);

    if (! ServesProperty (propertyId))
        return kMxErrProperty;

    // These cases must come before the field lookups: kPropHiZ has an integer field too, and would
    // otherwise be read without the check for the jack.
    switch (propertyId)
    {
        case kPropPad: CMxValueBuffer::PutBool (value, GetIOPadSetting (false)); return kMxSuccess;

        // Inputs without a Hi-Z jack read as not switched to it.
        case kPropHiZ: CMxValueBuffer::PutBool (value, HasHiZ() && hiZ != 0); return kMxSuccess;

        case kPropStereoPartnerObjectID:
        {
            bool isRight = false;

            // Without a partner the call still succeeds but leaves the buffer untouched, so the
            // caller has to fill it with its own "none" value beforehand.
            if (auto* partner = FindStereoPartner (isRight))
                CMxValueBuffer::PutInt (value, (int32_t) partner->GetObjectId());

            return kMxSuccess;
        }

        case kPropCustomIntegratedPreamp: CMxValueBuffer::PutPointer (value, customPreamp); return kMxSuccess;
        case kPropCustomIntegratedPreampName: CMxValueBuffer::PutString (value, customPreampName); return kMxSuccess;
        case kPropCustomIntegratedPreampExists: CMxValueBuffer::PutBool (value, customPreampExists); return kMxSuccess;
        case kPropCustomIntegratedPreampPower: CMxValueBuffer::PutBool (value, customPreampPower); return kMxSuccess;
        case kPropPreset: CMxValueBuffer::PutString (value, presetName); return kMxSuccess;
        case kPropDelayCompGroup: CMxValueBuffer::PutInt (value, GetDelayCompGroup()); return kMxSuccess;

        // These ids have no stored state behind them, so they read as false.
        case kPropClearPeak:
        case kPropClearPeak2:
        case kPropClearClip:
        case kPropClearClip2: CMxValueBuffer::PutBool (value, false); return kMxSuccess;

        default: break;
    }

    if (const auto* field = FindFloatField (propertyId))
    {
        CMxValueBuffer::PutFloat (value, *field);
        return kMxSuccess;
    }

    if (const auto* field = FindIntField (propertyId))
    {
        CMxValueBuffer::PutInt (value, *field);
        return kMxSuccess;
    }

    return CMxBase::GetProperty (propertyId, value);
}

int CMxInput::GetPropertyDefault (int propertyId, void* value)
{
    const bool preamp = HasPreamp();

    auto putFloat = [value] (float v)
    {
        CMxValueBuffer::PutFloat (value, v);
        return (int) kMxSuccess;
    };

    auto putInt = [value] (int32_t v)
    {
        CMxValueBuffer::PutInt (value, v);
        return (int) kMxSuccess;
    };

    // Every role except none returns from this switch, so the one below only sees properties that
    // are not part of the mix.
    switch (MixRoleOf (propertyId))
    {
        case MixRole::toggle: return putInt (0);
        case MixRole::pan: return putFloat (0.0f);
        // An unlinked input starts in the centre. A linked one starts with its two channels apart:
        // the first pan, which UpdateMetersStereo applies to the left channel, at -1 and the
        // second at 1.
        case MixRole::mainPan: return putFloat (stereo == 0 ? 0.0f : propertyId == kPropCRPanPosition ? -1.0f : 1.0f);

        // The fader starts at unity, the sends off.
        case MixRole::level: return putFloat (propertyId == kPropFaderLevel ? 0.0f : -144.0f);
        case MixRole::position:
            return putFloat (propertyId == kPropFaderLevelTapered ? FaderLevelToPosition (0.0f) : 0.0f);

        case MixRole::none: break;
    }

    switch (propertyId)
    {
        case kPropIOType: return preamp ? putInt (0) : kMxErrProperty;

        case kPropGain:
            if (! HasGainControl (ioType))
                return kMxErrProperty;

            // With a preamp the default equals the stock preamp's 10 dB floor, so it is not raised
            // when set; a digital gain starts at unity. The default of kPropGainTapered below is
            // derived from the same two gains and has to change with them.
            return putFloat (preamp ? 10.0f : 0.0f);

        case kProp48VEnable:
        case kPropLowCut:
        case kPropPhaseInvert:
        case kPropCustomIntegratedPreampPower:
        case kPropPreampSelectedParam: return preamp ? putInt (0) : kMxErrProperty;

        case kPropPreampInputKnobSteps: return preamp ? putInt (1) : kMxErrProperty;

        case kPropPad:
            switch (GetMixerTypeId())
            {
                case kMixerTypeTalvern:
                case kMixerTypePellorin:
                    // The preamp test comes first, so a preamp input that is set to line still
                    // defaults to pad off. Only a line input without a preamp starts with its pad
                    // on.
                    if (preamp)
                        return putInt (0);

                    return ioType == kLineIOType ? putInt (1) : kMxErrProperty;

                case kMixerTypeT16: return ioType == kLineIOType ? putInt (1) : kMxErrProperty;

                // Other mixers have no pad: the default leaves the value as it is.
                default: return kMxSuccess;
            }

        case kPropStereo:
        case kPropDelayCompGroup: return putInt (0);

        case kPropOutputDestination: return putInt (-1);
        case kPropDirectOutputMonitorMixEnable: return putInt (1);

        case kPropGainTapered:
            // The two kinds of input use different scales: the stepped knob for a preamp and the
            // trim taper for a digital gain. Mixing them up would put the control at a place that
            // does not match the gain.
            if (preamp)
                return putFloat (GainToPosition (10.0f).second);

            if (ioType == kLineIOType || ioType == kMadiIOType)
                return putFloat (TrimToPosition (0.0f));

            return kMxErrProperty;

        default:
            if (propertyId >= firstPreampValueId && propertyId <= lastPreampValueId)
                return preamp ? putFloat (0.0f) : kMxErrProperty;

            return CMxBase::GetPropertyDefault (propertyId, value);
    }
}

int CMxInput::DescribeProperty (int propertyId, char** description)
{
    if (propertyId == kPropPreset)
        return DescribeChannelStrips (description);

    // Without a mixer there is nobody to list the destinations, and the call falls through to the
    // base class.
    if (propertyId == kPropOutputDestination)
        if (auto* mixer = GetMixer())
            return mixer->DescribeOutputDestinations (description, outputDestination, stereo != 0, true);

    return CMxBase::DescribeProperty (propertyId, description);
}

//==============================================================================
CMxInput::MeterFeed CMxInput::MeterFeed::Of (CMxMixer& mixer, const CMxMeter::Tick& tick)
{
    return { tick,
             mixer.GetBoolValue (kPropPostFaderMetering),
             { mixer.GetBoolValue (auxPostFaderIds[0]), mixer.GetBoolValue (auxPostFaderIds[1]) } };
}

std::optional<CMxInput::MeterFeed> CMxInput::GetMeterFeed (uint32_t now, int32_t peakHoldMs, int32_t clipHoldMs)
{
    auto* mixer = GetMixer();

    if (mixer == nullptr)
        return std::nullopt;

    // The switches are read afresh for this one input. A caller that feeds many inputs in one poll
    // can build the feed once and use the overloads that take it.
    return MeterFeed::Of (*mixer, CMxMeter::Tick::Of (now, peakHoldMs, clipHoldMs));
}

void CMxInput::UpdateMetersMono (uint32_t now, float rawLevel, int32_t peakHoldMs, int32_t clipHoldMs)
{
    if (const auto feed = GetMeterFeed (now, peakHoldMs, clipHoldMs))
        UpdateMetersMono (*feed, rawLevel);
}

void CMxInput::UpdateMetersStereo (uint32_t now, float rawLeft, float rawRight, int32_t peakHoldMs, int32_t clipHoldMs)
{
    if (const auto feed = GetMeterFeed (now, peakHoldMs, clipHoldMs))
        UpdateMetersStereo (*feed, rawLeft, rawRight);
}

// Feeds only the even, left-hand meters: 0 for the main, 2 and 4 for the auxes, and 6, 8, 10 and
// 12 for the cues. All levels are in dB, so a send or fader is added to the input level rather
// than multiplied.
void CMxInput::UpdateMetersMono (const MeterFeed& f, float rawLevel)
{
    const auto level = LinearToDecibels (rawLevel);
    // Solo wins over both kinds of mute: a soloed input counts as audible even with its own mute
    // on.
    const bool muted = solo == 0 && (mute != 0 || soloMuted);

    auto feed = [&] (int meter, float decibels, bool silent)
    {
        if (silent)
            FeedMeter (meter, f.tick, false, CMxMeter::kFloor);
        else
            FeedMeter (meter, f.tick, decibels >= overThreshold, decibels);
    };

    // Before the fader, the meter goes on showing the incoming signal while muted, and only the
    // clip light is held back. After the fader, muting drops the meter to the floor; otherwise a
    // -6 dB signal with the fader at -10 dB reads -16 dB.
    if (! f.postFader)
        FeedMeter (0, f.tick, ! muted && level >= overThreshold, level);
    else
        feed (0, faderLevel + level, muted);

    // The aux and cue meters go silent by their own bypass switches and do not look at the mute.
    feed (2, GetSendLevelWithFader (0, f.auxPostFader[0]) + level, aux1Bypass != 0);
    feed (4, GetSendLevelWithFader (1, f.auxPostFader[1]) + level, aux2Bypass != 0);

    for (int k = 0; k < 4; ++k)
        feed (6 + 2 * k, hpSendLevels[(size_t) k] + level, hpBypass[(size_t) k] != 0);
}

void CMxInput::UpdateMetersStereo (const MeterFeed& f, float rawLeft, float rawRight)
{
    const auto left = LinearToDecibels (rawLeft);
    const auto right = LinearToDecibels (rawRight);
    const bool muted = solo == 0 && (mute != 0 || soloMuted);

    // Feeds a left meter and the right one directly after it, so the index passed must be that of
    // the left meter.
    auto feedPair = [&] (int meter, float leftDb, float rightDb, bool silent)
    {
        for (int side = 0; side < 2; ++side)
        {
            const auto decibels = side == 0 ? leftDb : rightDb;

            if (silent)
                FeedMeter (meter + side, f.tick, false, CMxMeter::kFloor);
            else
                FeedMeter (meter + side, f.tick, decibels >= overThreshold, decibels);
        }
    };

    if (! f.postFader)
    {
        for (int side = 0; side < 2; ++side)
        {
            const auto decibels = side == 0 ? left : right;
            FeedMeter (side, f.tick, ! muted && decibels >= overThreshold, decibels);
        }
    }
    else
    {
        // Each side is a sum of both channels through their own pans, which has to be formed from
        // linear levels; adding decibels would multiply them instead. With gains of 0.5 on both
        // sides of both pans, raw levels of 0.4 and 0.2 give 0.2 + 0.1 = 0.3 on each side, times
        // the fader gain.
        const auto mainLeft =
            LinearToDecibels ((mainPanGains.first * rawLeft + mainPan2Gains.first * rawRight) * faderGain);
        const auto mainRight =
            LinearToDecibels ((mainPanGains.second * rawLeft + mainPan2Gains.second * rawRight) * faderGain);
        feedPair (0, mainLeft, mainRight, muted);
    }

    for (int aux = 0; aux < 2; ++aux)
    {
        const auto send = GetSendLevelWithFader (aux, f.auxPostFader[(size_t) aux]);
        feedPair (2 + 2 * aux, send + left, send + right, (aux == 0 ? aux1Bypass : aux2Bypass) != 0);
    }

    for (int k = 0; k < 4; ++k)
        feedPair (6 + 2 * k, hpSendLevels[(size_t) k] + left, hpSendLevels[(size_t) k] + right,
                  hpBypass[(size_t) k] != 0);
}

// Most send meters rest at the floor: a silent feed would change nothing there, so the meter is not even touched.
void CMxInput::FeedMeter (int index, const CMxMeter::Tick& tick, bool clip, float decibels)
{
    const auto bit = 1u << index;

    // A clip is passed on even at the floor, because it would change the meter.
    if ((restingMeters & bit) != 0 && ! clip && decibels <= CMxMeter::kFloor)
        return;

    auto* meter = meters[(size_t) index];
    meter->Feed (tick, clip, decibels);
    // The meter itself is asked after the feed, since a floor level alone does not prove rest: a
    // peak or clip may still be held, or the level still falling. Until it is at rest it must keep
    // getting silent feeds, or it would freeze where it is.
    restingMeters = meter->IsAtRest() ? (restingMeters | bit) : (restingMeters & ~bit);
}

bool CMxInput::IsAuxPostFader (int auxIndex)
{
    auto* mixer = GetMixer();
    // The index is not checked, so it must be 0 or 1. Without a mixer the send counts as
    // pre-fader.
    return mixer != nullptr && mixer->GetBoolValue (auxPostFaderIds[auxIndex]);
}

float CMxInput::GetSendLevelWithFader (int auxIndex)
{
    return GetSendLevelWithFader (auxIndex, IsAuxPostFader (auxIndex));
}

float CMxInput::GetSendLevelWithFader (int auxIndex, bool postFader) const noexcept
{
    const auto send = auxIndex == 0 ? aux1SendLevel : aux2SendLevel;
    // Both are in dB, so the sum is the product of the two gains: a send at -6 with the fader at
    // -10 gives -16. Any index other than 0 selects the second aux.
    return postFader ? send + faderLevel : send;
}

//==============================================================================
int CMxInput::WriteXmlProperties (juce::XmlElement& element)
{
    CMxBase::WriteXmlProperties (element);

    const bool preamp = HasPreamp();
    // An M64 input writes none of the pans, sends, bypasses or routing below. Its fader, mute and
    // solo are still written.
    const bool mixControls = GetMixerTypeId() != kMixerTypeM64;

    if (ioType == kMicIOType || ioType == kLineIOType)
    {
        // The preamp's state is saved whether or not it is powered; its power is a separate
        // property, written only for an input that has a preamp.
        if (customPreamp != nullptr)
            SavePluginState (customPreamp, element.createNewChildElement ("preamp_effect"));

        if (preamp)
            AddXmlProperty (element, kPropCustomIntegratedPreampPower, boolText (customPreampPower));
    }

    auto addFloat = [&element] (int id, float value) { AddXmlProperty (element, id, NumberText::format (value)); };
    auto addInt = [&element] (int id, int32_t value) { AddXmlProperty (element, id, juce::String (value)); };

    addInt (kPropIOType, ioType);
    addInt (kPropFWSynchIn, hardwareInput);
    addInt (kPropStereo, stereo);
    addInt (kPropPhaseInvert, phaseInvert);
    addInt (kPropMute, mute);
    addInt (kPropSolo, solo);
    addFloat (kPropFaderLevel, faderLevel);

    if (mixControls)
    {
        addFloat (kPropCRPanPosition, mainPan);
        addFloat (kPropCRPanPosition2, mainPan2);

        for (size_t k = 0; k < 4; ++k)
            addFloat (hpPanIds[k], hpPans[k]);

        addFloat (kPropAux1PanPosition, aux1Pan);
        addFloat (kPropAux2PanPosition, aux2Pan);
        addInt (kPropAux1Bypass, aux1Bypass);
        addInt (kPropAux2Bypass, aux2Bypass);
        addFloat (kPropAux1SendLevel, aux1SendLevel);
        addFloat (kPropAux2SendLevel, aux2SendLevel);

        for (size_t k = 0; k < 4; ++k)
            addFloat (hpSendIds[k], hpSendLevels[k]);

        for (size_t k = 0; k < 4; ++k)
            addInt (hpBypassIds[k], hpBypass[k]);

        addInt (kPropOutputDestination, outputDestination);
        addInt (kPropDirectOutputMonitorMixEnable, directOutputMonitorMix);
    }

    AddXmlProperty (element, kPropPreset, presetName);

    if (HasGainControl (ioType))
        addFloat (kPropGain, gain);

    if (preamp)
    {
        addInt (kProp48VEnable, phantomPower);
        addInt (kPropImpedance, impedance);
        addInt (kPropLowCut, lowCut);
        // The pad has no field of its own here, so its setting is asked for and written as a plain
        // 0 or 1.
        addInt (kPropPad, GetIOPadSetting (false) ? 1 : 0);
    }

    if (HasHiZ())
        addInt (kPropHiZImpedance, hiZImpedance);

    if (ioType == kDigitalIOType)
        addInt (kPropSRCActive, srcActive);

    addInt (kPropDelayCompGroup, GetDelayCompGroup());
    return kMxSuccess;
}

int CMxInput::ReadXmlProperties (const juce::XmlElement& element)
{
    // The custom preamp is put in place before the base class reads the properties, so that a
    // saved power setting finds the plug-in already assigned. A plug-in that cannot be created is
    // skipped, and the remaining settings still load.
    for (const auto* preampElement : element.getChildWithTagNameIterator ("preamp_effect"))
    {
        if (auto plugin = CreatePluginFromXml (*preampElement))
        {
            CMxValueBuffer value;
            CMxValueBuffer::PutPointer (value.data(), plugin.release());
            (void) SetPropertyValue (kPropCustomIntegratedPreamp, value.data(), 0); // owned by the input now
        }
    }

    const auto result = CMxBase::ReadXmlProperties (element);

    // Positions and plug-in state follow the levels just read.
    if (HasGainControl (ioType))
    {
        (void) SetFloatValue (kPropFaderLevel, faderLevel, EditModeFlags::kForce);
        (void) SetFloatValue (kPropGain, gain, EditModeFlags::kForce);
    }

    // Only the base class's reading decides the result; a preamp that could not be assigned, or a
    // refusal of the two forced values, does not fail the load.
    return result;
}

int CMxInput::UpgradeXml (juce::XmlElement& element)
{
    // A missing version reads as 0 and is left unchanged, as is any version other than 1 and 2.
    const auto version = CMxXmlValue::IntAttribute (element, "version", 0);

    if (version == 1)
    {
        const auto synchInName = MixerServer::GetPropertyName (kPropFWSynchIn);
        bool preampInSlotZero = false;

        for (const auto* property : element.getChildWithTagNameIterator ("property"))
            if (property->getStringAttribute ("id") == synchInName)
            {
                const auto hardwareInput = CMxXmlValue::ParseInt (property->getAllSubText());
                // A value that does not parse counts as not being among the first four, so the
                // inserts then stay where they are.
                preampInSlotZero = hardwareInput && *hardwareInput <= 3;
            }

        // The first four hardware inputs kept their preamp in insert slot 0: the inserts move down one slot.
        if (preampInSlotZero)
        {
            for (auto* child = element.getFirstChildElement(); child != nullptr;)
            {
                // The next element is fetched first, because removing the child also deletes it
                // and its link to the rest of the list.
                auto* next = child->getNextElement();

                if (child->hasTagName ("insert_effect"))
                {
                    const auto index = CMxXmlValue::IntAttribute (*child, "index", -1);

                    // The preamp's entry is dropped and the others close the gap: index 1 becomes
                    // 0, and 4 becomes 3.
                    if (index == 0)
                        element.removeChildElement (child, true);
                    else
                        child->setAttribute ("index", index - 1);
                }
                else if (child->hasTagName ("property"))
                {
                    // Sessions name properties by text, so the name is turned into its number for
                    // the range test. An unknown name gives -1 and the element is left alone.
                    const auto id = MixerServer::GetPropertyNames().GetNumber (child->getStringAttribute ("id"), -1);

                    // The power switches move with their inserts. Each element is visited once, so
                    // the second switch, renamed to the first, is not met again and removed. The
                    // renaming by id - 1 relies on the five ids being consecutive.
                    if (id == kPropEffect1Power)
                        element.removeChildElement (child, true);
                    else if (id >= kPropEffect2Power && id <= kPropEffect5Power)
                        child->setAttribute ("id", MixerServer::GetPropertyName (id - 1));
                }

                child = next;
            }
        }

        // A version 1 session needs the version 2 step as well, and gets it after its own slots
        // have been moved.
        UpgradeInsertEffects (element);
    }
    else if (version == 2)
    {
        UpgradeInsertEffects (element);
    }

    return kMxSuccess;
}

bool CMxInput::AcceptXmlProperty (int propertyId, const juce::String&)
{
    // Mirrors WriteXmlProperties, which writes the pad only for an input with a preamp: a pad
    // value found in the session of any other input is not taken over.
    return propertyId != kPropPad || HasPreamp();
}

// The conditions for the pad and the Hi-Z impedance repeat those in WriteXmlProperties. If one
// side changes alone, a setting is written that this method denies, or the other way round.
bool CMxInput::IsPersistentProperty (int propertyId)
{
    // What WriteXmlProperties writes beyond the table's persistent rows: the preamp's pad, the custom preamp and its
    // power, the Hi-Z impedance, and the preset, whose load replaces the inserts the session keeps.
    switch (propertyId)
    {
        case kPropPad:
        case kPropCustomIntegratedPreamp:
        case kPropCustomIntegratedPreampPower: return HasPreamp();
        case kPropHiZImpedance: return HasHiZ();
        case kPropPreset: return true;
        default: return CMxBase::IsPersistentProperty (propertyId);
    }
}
