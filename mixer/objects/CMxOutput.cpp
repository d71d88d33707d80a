/*
 * Models one output of a mixer unit as a set of properties with rules about which kind of output
 * may have them. A set is checked and stored first, and ApplyToHardware then reads the stored
 * state back and turns it into a device parameter, so it has to run after the set. Routing lives
 * in the object's own fields, while monitor level, mute and S/PDIF copy live in the engine
 * preferences and the monitor position in one variable of the process. Setters that touch sibling
 * outputs reach them through the mixer or the tree root, and the session code at the end keeps the
 * shared monitor settings out of saved files.
 */
#include "mixer/objects/CMxOutput.h"

#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxXmlValue.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/GlobalSettings.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

#include <map>

namespace
{
// Equals the first entry of MonitorLevelTable, so a process without preferences starts at monitor
// position 0.
constexpr float kLowestMonitorLevel = -96.0f;

// The monitor-level position is one value for the whole process, like the monitor level it follows.
float monitorPosition = 0.0f;

// The monitor settings are engine preferences; reading them never creates the preferences object.
double storedMonitorLevel()
{
    // The object may not exist yet, in which case the level reads as the lowest one, the mute as
    // off and the S/PDIF copy as off. The setters use getInstance instead, which creates it.
    const auto* settings = GlobalSettings::getInstanceWithoutCreating();
    return settings != nullptr ? settings->GetCRMonitorLevel() : kLowestMonitorLevel;
}

bool storedMonitorMute()
{
    const auto* settings = GlobalSettings::getInstanceWithoutCreating();
    return settings != nullptr && settings->GetCRMonitorMute();
}

bool storedMonitorToSPDIF()
{
    const auto* settings = GlobalSettings::getInstanceWithoutCreating();
    return settings != nullptr && settings->GetCRToSPDIF();
}

// Device parameters by hardware index; an index without an entry sends nothing.
const std::map<int, uint32_t> padParameters { { 0, 50 },  { 1, 50 },  { 4, 25 },  { 5, 25 },  { 8, 25 },
                                              { 9, 25 },  { 10, 26 }, { 11, 26 }, { 12, 27 }, { 13, 27 },
                                              { 14, 28 }, { 15, 28 }, { 16, 42 }, { 17, 42 }, { 18, 43 },
                                              { 19, 43 }, { 20, 44 }, { 21, 44 }, { 22, 45 }, { 23, 45 } };
// In this table and the next two the keys are even indices, the first output of a pair. An odd
// output finds no entry here or in mixSourceParameters, so a pair's setting is sent once, by its
// even member.
const std::map<int, uint32_t> muteMonoParameters { { 0, 3 }, { 2, 6 }, { 4, 8 }, { 24, 35 }, { 26, 37 } };
const std::map<int, uint32_t> mixSourceParameters { { 0, 4 }, { 2, 5 }, { 4, 7 }, { 24, 34 }, { 26, 36 } };
const std::map<int, uint32_t> destinationParameters { { 2, 46 }, { 4, 47 }, { 24, 48 } };
// Stands in for a cue output whose index is not in destinationParameters, so a destination is sent
// for index 26, for instance, although the table has no entry for it.
constexpr uint32_t kOtherDestinationParameter = 49;

bool isPropertyNamed (const juce::XmlElement& property, int propertyId)
{
    return property.getStringAttribute ("id") == MixerServer::GetPropertyName (propertyId);
}
} // namespace

// The entries must stay in ascending order, because MonitorLevelToPosition stops at the first one
// that is not below the level. The steps are coarse at the bottom and 0.5 dB near the top, which
// gives the knob its taper. The conversions multiply and divide by 48, the index of the last
// entry, so adding or removing an entry means changing that number too.
const float CMxOutput::MonitorLevelTable[kMonitorLevelSteps] = {
    -96.0f, -95.5f, -75.0f, -60.0f, -55.0f, -52.0f, -49.0f, -46.0f, -43.0f, -40.0f, -37.0f, -35.5f, -33.0f,
    -30.5f, -28.0f, -26.0f, -24.0f, -22.0f, -20.0f, -18.0f, -16.0f, -15.0f, -14.0f, -13.0f, -12.0f, -11.5f,
    -11.0f, -10.5f, -10.0f, -9.5f,  -9.0f,  -8.5f,  -8.0f,  -7.5f,  -7.0f,  -6.5f,  -6.0f,  -5.5f,  -5.0f,
    -4.5f,  -4.0f,  -3.5f,  -3.0f,  -2.5f,  -2.0f,  -1.5f,  -1.0f,  -0.5f,  0.0f
};

CMxOutput::CMxOutput()
    : CMxBase (kOutput, "Output", 1)
{
    // Outputs have no periodic work; their meters are fed by the mixer's poll.
    SetHasPeriodicWork (false);

    CMxMeter::AddTwoMeters (*this);

    // The variable is shared, so building another output sets it again from the stored level. A
    // stored -12 dB is entry 24 and gives position 0.5.
    monitorPosition = MonitorLevelToPosition ((float) storedMonitorLevel());
}

CMxOutput::~CMxOutput() = default;

//==============================================================================
float CMxOutput::PositionToMonitorLevel (float position)
{
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 24.5, so entry 24, which is
    // -12 dB. Positions below 0 take the first entry and those above 1 the last.
    const auto index = position < 0.0f ? 0 : juce::jmin ((int) (48.0f * position + 0.5f), kMonitorLevelSteps - 1);
    return MonitorLevelTable[index];
}

float CMxOutput::MonitorLevelToPosition (float levelDb)
{
    // A level between two entries takes the higher one: -12.2 dB is passed by -13 and stops at
    // -12, entry 24, position 0.5. A level that is itself in the table comes back unchanged from
    // PositionToMonitorLevel.
    for (int i = 0; i < kMonitorLevelSteps; ++i)
        if (MonitorLevelTable[i] >= levelDb)
            return juce::jmin (1.0f, (float) i / 48.0f);

    // Reached by levels above the last entry, 0 dB, which count as the top position.
    return 1.0f;
}

// Decides whether the pad property exists for this output. GetProperty refuses it and
// ApplyToHardware sends nothing when this is false, while SetPad has one exception of its own.
bool CMxOutput::HasReferenceLevel()
{
    const auto mixerType = GetMixerTypeId();

    if (mixerType == kMixerTypeM64)
        return false;

    if (ioType == kLineIOType)
        return true;

    if (ioType == kMonitorIOType && (mixerType == kMixerTypeT16 || mixerType == kMixerTypePellorin))
        return true;

    // On this mixer type the outputs at hardware index 4 and 5 qualify whatever their I/O type is.
    return mixerType == kMixerTypePellorin && (synchOut == 4 || synchOut == 5);
}

CMxOutput* CMxOutput::FindStereoPartner (bool& isRight)
{
    // Hardware pairs are an even index and the odd one after it, so flipping the lowest bit names
    // the partner: 4 finds 5 and 5 finds 4. The stereo link is not looked at, so a partner is
    // found for unlinked outputs as well. isRight is set even when the result is null.
    isRight = (synchOut & 1) != 0;
    auto* mixer = GetMixer();

    if (mixer == nullptr)
        return nullptr;

    for (int i = 0, n = mixer->NumChildrenOfType (kOutput); i < n; ++i)
        if (auto* output = dynamic_cast<CMxOutput*> (mixer->FindChild (kOutput, i));
            output != nullptr && output->synchOut == (synchOut ^ 1))
            return output;

    return nullptr;
}

// True unless several mixers run merged and this output's mixer is not first in the unit order. An
// output without a root above it counts as in control, so its sets are taken.
bool CMxOutput::ControlsMonitorSettings()
{
    auto* mixer = GetMixer();
    auto* root = mixer != nullptr ? FindAncestorOfType (mixer, kRoot) : nullptr;

    if (root == nullptr || root->NumChildrenOfType (kMixer) <= 1 || ! root->GetBoolValue (kPropMixMerge))
        return true;

    return mixer->GetIntValue (kPropMultiUnitOrder) == 0;
}

// Covers the cue outputs of every mixer under the root, not just those of the source's mixer. The
// sets carry no flags, so a receiver does not see kApplyToAll and cannot start another round.
// Results are dropped: an output that refuses the value keeps its old one and the rest still get
// theirs.
void CMxOutput::ApplyToAllCueOutputs (CMxOutput* source, int propertyId, const void* value)
{
    auto* root = MixerServer::GetRoot();

    if (root == nullptr || value == nullptr)
        return;

    for (int m = 0, mixers = root->NumChildrenOfType (kMixer); m < mixers; ++m)
    {
        auto* mixer = root->FindChild (kMixer, m);

        for (int i = 0, n = mixer->NumChildrenOfType (kOutput); i < n; ++i)
            if (auto* output = mixer->FindChild (kOutput, i);
                output != source && output->GetIntValue (kPropIOType) == kHeadphoneIOType)
                (void) output->SetPropertyValue (propertyId, value, 0);
    }
}

void CMxOutput::UpdateMeters (uint32_t now, bool clipA, bool clipB, int32_t peakHoldMs, int32_t clipHoldMs,
                              float levelADb, float levelBDb)
{
    CMxMeter::UpdateTwoMeters (*this, now, clipA, clipB, peakHoldMs, clipHoldMs, levelADb, levelBDb);
}

//==============================================================================
CMxMixer* CMxOutput::GetMixer()
{
    return dynamic_cast<CMxMixer*> (FindAncestorOfType (this, kMixer));
}

// Gives -1 for an output that is not under a mixer. HasReferenceLevel then matches none of its
// mixer types, and a line output is still said to have a reference level.
int CMxOutput::GetMixerTypeId()
{
    auto* mixer = GetMixer();
    return mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
}

// With no mixer, no driver or the unit offline this reports success without sending. An edit made
// offline is therefore kept in the model and not treated as refused; ApplyAllToHardware can send
// the stored state later.
int32_t CMxOutput::SendDeviceParam (uint32_t parameter, uint32_t value)
{
    auto* mixer = GetMixer();
    auto* proxy = MixerServer::GetDriverRef();

    if (mixer == nullptr || proxy == nullptr || ! mixer->GetBoolValue (kPropDeviceOnline))
        return kMxSuccess;

    return proxy->SetDeviceParam (mixer->GetInt64Value (kPropDeviceHwID), parameter, value);
}

//==============================================================================
int CMxOutput::GetProperty (int propertyId, void* value)
{
    if (CMxMeter::IsTwoMeterChannelProperty (propertyId))
        return CMxMeter::GetTwoMeterChannelValue (*this, propertyId, value);

    switch (propertyId)
    {
        case kPropIOType: CMxValueBuffer::PutInt (value, ioType); return kMxSuccess;
        case kPropSynchOut: CMxValueBuffer::PutInt (value, synchOut); return kMxSuccess;
        case kPropSynchOut2: CMxValueBuffer::PutInt (value, synchOut2); return kMxSuccess;
        case kPropStereo: CMxValueBuffer::PutInt (value, stereo); return kMxSuccess;

        case kPropPad:
            if (! HasReferenceLevel())
                return kMxErrProperty;

            CMxValueBuffer::PutBool (value, GetIOPadSetting (true));
            return kMxSuccess;

        case kPropMute:
            if (ioType != kMonitorIOType)
                return kMxErrProperty;

            CMxValueBuffer::PutBool (value, storedMonitorMute());
            return kMxSuccess;

        case kPropMixToMono:
        case kPropMixInSource:
            if (! IsCueOrMonitor())
                return kMxErrProperty;

            CMxValueBuffer::PutInt (value, propertyId == kPropMixToMono ? mixToMono : mixInSource);
            return kMxSuccess;

        case kPropOutputDestination:
            if (ioType != kHeadphoneIOType)
                return kMxErrProperty;

            CMxValueBuffer::PutInt (value, outputDestination);
            return kMxSuccess;

        case kPropCRMonitorLevel:
            if (ioType != kMonitorIOType)
                return kMxErrProperty;

            CMxValueBuffer::PutFloat (value, (float) storedMonitorLevel());
            return kMxSuccess;

        case kPropCRToSPDIF:
            if (ioType != kMonitorIOType)
                return kMxErrProperty;

            CMxValueBuffer::PutBool (value, storedMonitorToSPDIF());
            return kMxSuccess;

        // Unlike the level, the position can be read from an output of any I/O type.
        case kPropCRMonitorLevelTapered: CMxValueBuffer::PutFloat (value, monitorPosition); return kMxSuccess;

        // The clear properties are commands without a state, so they read as false.
        case kPropClearPeak:
        case kPropClearPeak2:
        case kPropClearClip:
        case kPropClearClip2: CMxValueBuffer::PutBool (value, false); return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

// A property that this kind of output does not have leaves the switch by break and gets the base
// class's answer, not an error from here.
int CMxOutput::GetPropertyDefault (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropMute:
            if (ioType != kMonitorIOType)
                break;

            CMxValueBuffer::PutBool (value, false);
            return kMxSuccess;

        case kPropMixToMono:
            if (! IsCueOrMonitor())
                break;

            CMxValueBuffer::PutBool (value, false);
            return kMxSuccess;

        case kPropMixInSource:
            if (! IsCueOrMonitor())
                break;

            CMxValueBuffer::PutInt (value, ioType == kHeadphoneIOType ? kMixInCueMix : kMixInMonitorMix);
            return kMxSuccess;

        case kPropCRMonitorLevel:
        case kPropCRMonitorLevelTapered:
            if (ioType != kMonitorIOType)
                break;

            CMxValueBuffer::PutFloat (value, propertyId == kPropCRMonitorLevel ? kLowestMonitorLevel : 0.0f);
            return kMxSuccess;

        default: break;
    }

    return CMxBase::GetPropertyDefault (propertyId, value);
}

int CMxOutput::DescribeProperty (int propertyId, char** description)
{
    // kMxErrNotFound serves as the mark for "not described here". Other properties start with it
    // and go to the base class, and so does a destination when the mixer's own description returns
    // it.
    const auto described =
        propertyId == kPropOutputDestination
            ? CMxMixer::DescribeOutputDestinationsOf (GetMixer(), description, outputDestination, stereo != 0, false)
            : kMxErrNotFound;
    return described != kMxErrNotFound ? described : CMxBase::DescribeProperty (propertyId, description);
}

//==============================================================================
int CMxOutput::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    // A set of a meter channel value is accepted and dropped, so the caller sees no error and the
    // meter keeps what the poll fed it.
    if (CMxMeter::IsTwoMeterChannelProperty (propertyId))
        return kMxSuccess;

    switch (propertyId)
    {
        case kPropIOType: ioType = CMxValueBuffer::GetInt (value); return kMxSuccess;
        case kPropSynchOut: synchOut = CMxValueBuffer::GetInt (value); return kMxSuccess;
        case kPropSynchOut2: synchOut2 = CMxValueBuffer::GetInt (value); return kMxSuccess;
        case kPropStereo: stereo = CMxValueBuffer::GetBool (value) ? 1 : 0; return kMxSuccess;

        case kPropPad: return SetPad (CMxValueBuffer::GetBool (value));

        case kPropMute:
            if (ioType != kMonitorIOType)
                return kMxErrProperty;

            // Merged units share the first unit's monitor settings: the others' sets change nothing.
            if (! ControlsMonitorSettings())
                return kMxUnchanged;

            GlobalSettings::getInstance()->SetCRMonitorMute (CMxValueBuffer::GetBool (value));
            return kMxSuccess;

        case kPropMixToMono:
            if (! IsCueOrMonitor())
                return kMxErrProperty;

            mixToMono = CMxValueBuffer::GetBool (value) ? 1 : 0;

            // The flag counts for a cue output alone. The monitor output changes its own mono
            // switch and leaves the others as they are.
            if (ioType == kHeadphoneIOType && (flags & EditModeFlags::kApplyToAll) != 0)
                ApplyToAllCueOutputs (this, propertyId, value);

            return kMxSuccess;

        case kPropMixInSource: return SetMixInSource (CMxValueBuffer::GetInt (value), flags);
        case kPropOutputDestination: return SetOutputDestination (CMxValueBuffer::GetInt (value), flags);
        case kPropCRMonitorLevel: return SetMonitorLevel (CMxValueBuffer::GetFloat (value));

        case kPropCRToSPDIF:
            if (ioType != kMonitorIOType)
                return kMxErrProperty;

            GlobalSettings::getInstance()->SetCRToSPDIF (CMxValueBuffer::GetInt (value) == 1);
            return kMxSuccess;

        case kPropCRMonitorLevelTapered: return SetMonitorPosition (CMxValueBuffer::GetFloat (value));

        // The output numbers its clear properties by channel, but a meter has one of each kind.
        // The second channel's command therefore goes to meter 1 under the first channel's
        // property id.
        case kPropClearPeak: ClearMeter (0, kPropClearPeak); return kMxSuccess;
        case kPropClearPeak2: ClearMeter (1, kPropClearPeak); return kMxSuccess;
        case kPropClearClip: ClearMeter (0, kPropClearClip); return kMxSuccess;
        case kPropClearClip2: ClearMeter (1, kPropClearClip); return kMxSuccess;

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

int CMxOutput::SetPad (bool padOn)
{
    if (! HasReferenceLevel())
    {
        // This mixer type remembers the pad even for an output without a reference level. The
        // value is stored but not sent, since ApplyToHardware asks HasReferenceLevel again, and no
        // partner is touched.
        if (GetMixerTypeId() != kMixerTypeT16)
            return kMxErrProperty;

        SetIOPadSetting (true, padOn);
        return kMxSuccess;
    }

    // Must come before the partner is set. The partner's own SetPad looks back at this output,
    // finds the value already equal and stops; otherwise the two would keep setting each other.
    SetIOPadSetting (true, padOn);

    // The two outputs of a hardware pair share one reference-level switch on the unit: the partner follows
    // without sending the switch a second time.
    bool isRight = false;

    if (auto* partner = FindStereoPartner (isRight); partner != nullptr && partner->GetBoolValue (kPropPad) != padOn)
    {
        // The earlier state is put back rather than cleared, so a suspension that was already in
        // force on the partner survives this call.
        const auto suspended = partner->GetHardwareApplySuspended();
        partner->SetHardwareApplySuspended (1);
        (void) partner->SetBoolValue (kPropPad, padOn, 0);
        partner->SetHardwareApplySuspended (suspended);
    }

    return kMxSuccess;
}

int CMxOutput::SetMixInSource (int32_t source, uint32_t flags)
{
    if (! IsCueOrMonitor())
        return kMxErrProperty;

    auto* mixer = GetMixer();
    // Zero without a mixer, which also keeps the loops below from using the null pointer.
    const auto outputs = mixer != nullptr ? mixer->NumChildrenOfType (kOutput) : 0;

    if (ioType == kHeadphoneIOType)
    {
        // A cue output taking the main mix (0) gives its own code to the monitor output, which may not use it.
        if (source == kMixInMonitorMix)
        {
            // The code a monitor output uses for this cue output's mix: index 2 is 1, 4 is 2, 24
            // is 3 and the rest 4. It must agree with cueIndex further down, which maps the codes
            // back, or the two checks would no longer guard the same pairs. Together they stop a
            // cue output and the monitor output from each taking the other's mix.
            const int code = synchOut == 2 ? 1 : synchOut == 4 ? 2 : synchOut == 24 ? 3 : 4;

            for (int i = 0; i < outputs; ++i)
                if (auto* output = mixer->FindChild (kOutput, i); output->GetIntValue (kPropIOType) == kMonitorIOType
                                                                  && output->GetIntValue (kPropMixInSource) == code)
                    return kMxErrNotFound;
        }

        // Source 1 is the older name of the cue mix and is stored under the present one. The
        // untouched source is handed to the other cue outputs below, as each does the same
        // conversion and its own check.
        mixInSource = source == 1 ? kMixInCueMix : source;

        if ((flags & EditModeFlags::kApplyToAll) != 0)
        {
            CMxValueBuffer value;
            CMxValueBuffer::PutInt (value.data(), source);
            ApplyToAllCueOutputs (this, kPropMixInSource, value.data());
        }

        return kMxSuccess;
    }

    // The monitor output may not take the mix of a cue output that plays the main mix.
    if (source >= 1 && source <= 4)
    {
        // Indexed by source - 1, so source 3 means the cue output at index 24. The range test
        // above keeps the index inside the array.
        const int cueIndex[] = { 2, 4, 24, 26 };

        for (int i = 0; i < outputs; ++i)
            if (auto* output = mixer->FindChild (kOutput, i);
                output->GetIntValue (kPropIOType) == kHeadphoneIOType
                && output->GetIntValue (kPropSynchOut) == cueIndex[source - 1]
                && output->GetIntValue (kPropMixInSource) == kMixInMonitorMix)
                return kMxErrNotFound;
    }

    mixInSource = source;
    return kMxSuccess;
}

int CMxOutput::SetOutputDestination (int32_t destination, uint32_t flags)
{
    // Only a cue output has a destination, as only it reads one.
    if (ioType != kHeadphoneIOType)
        return kMxErrProperty;

    // -1 stands for no particular output and may be shared. The other accepted values are 6 and 8
    // to 23; 7, for example, is rejected.
    if (destination != -1 && destination != 6 && (destination < 8 || destination > 23))
        return kMxErrValueRejected;

    if (auto* mixer = GetMixer(); mixer != nullptr && destination >= 0)
        for (int i = 0, n = mixer->NumChildrenOfType (kOutput); i < n; ++i)
            if (auto* output = mixer->FindChild (kOutput, i);
                output != this && output->GetIntValue (kPropIOType) == kHeadphoneIOType
                && output->GetIntValue (kPropOutputDestination) == destination)
                return kMxErrNotFound;

    outputDestination = destination;

    // A real destination can belong to one cue output of a mixer, as the loop above enforces, so
    // -1 is the one value that can be given to all of them.
    if ((flags & EditModeFlags::kApplyToAll) != 0 && outputDestination == -1)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutInt (value.data(), outputDestination);
        ApplyToAllCueOutputs (this, kPropOutputDestination, value.data());
    }

    return kMxSuccess;
}

int CMxOutput::SetMonitorLevel (float levelDb)
{
    if (ioType != kMonitorIOType)
        return kMxErrProperty;

    if (! ControlsMonitorSettings())
        return kMxUnchanged;

    GlobalSettings::getInstance()->SetCRMonitorLevel (levelDb);
    // The position is worked out from the level as the preferences return it, not from the
    // argument, so the pair agrees with what was stored.
    SetPairPartner (kPropCRMonitorLevelTapered, MonitorLevelToPosition ((float) storedMonitorLevel()));
    return kMxSuccess;
}

int CMxOutput::SetMonitorPosition (float position)
{
    if (ioType != kMonitorIOType)
        return kMxErrProperty;

    if (! ControlsMonitorSettings())
        return kMxUnchanged;

    // Kept exactly as given, while the level moves in table steps: 0.5 and 0.505 both give -12 dB.
    monitorPosition = position;
    SetPairPartner (kPropCRMonitorLevel, PositionToMonitorLevel (position));
    return kMxSuccess;
}

// Names the other half of the level and position pair and returns how many ids were written, 1 or
// 0. The second slot of the array is left alone.
int CMxOutput::GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids)
{
    if (ioType != kMonitorIOType || (propertyId != kPropCRMonitorLevel && propertyId != kPropCRMonitorLevelTapered))
        return 0;

    ids[0] = propertyId == kPropCRMonitorLevel ? kPropCRMonitorLevelTapered : kPropCRMonitorLevel;
    return 1;
}

// Writes straight to where the value lives, without the pair update of SetMonitorLevel and
// SetMonitorPosition. Level and position are therefore taken back separately, each with its own
// value.
void CMxOutput::TakeBackValue (int propertyId, const void* value)
{
    if (ioType == kMonitorIOType && propertyId == kPropCRMonitorLevel)
        GlobalSettings::getInstance()->SetCRMonitorLevel (CMxValueBuffer::GetFloat (value));
    else if (ioType == kMonitorIOType && propertyId == kPropCRMonitorLevelTapered)
        monitorPosition = CMxValueBuffer::GetFloat (value);
    else
        CMxBase::TakeBackValue (propertyId, value);
}

void CMxOutput::ClearMeter (int index, int clearPropertyId)
{
    if (auto* meter = CMxMeter::FindMeter (*this, index))
        (void) meter->SetBoolValue (clearPropertyId, true, EditModeFlags::kForce);
}

//==============================================================================
int CMxOutput::ApplyToHardware (int propertyId)
{
    int32_t sent = kMxSuccess;
    // An index missing from the table leaves sent at success, so a setting the unit has no
    // parameter for does not count as a failure.
    const auto lookUp = [this, &sent] (const std::map<int, uint32_t>& table, uint32_t value)
    {
        if (const auto found = table.find (synchOut); found != table.end())
            sent = SendDeviceParam (found->second, value);
    };

    switch (propertyId)
    {
        case kPropPad:
            if (HasReferenceLevel())
                lookUp (padParameters, GetIOPadSetting (true) ? 1u : 0u);
            break;

        // Mute and mono share one parameter, mute worth 2 and mono worth 1, so a change of either
        // must send both. A muted monitor in mono sends 3; a cue output sends 0 or 1.
        case kPropMute:
        case kPropMixToMono:
            if (IsCueOrMonitor())
                lookUp (muteMonoParameters,
                        (ioType == kMonitorIOType && storedMonitorMute() ? 2u : 0u) + (mixToMono != 0 ? 1u : 0u));
            break;

        case kPropMixInSource:
            if (IsCueOrMonitor())
                lookUp (mixSourceParameters, (uint32_t) mixInSource);
            break;

        case kPropOutputDestination:
            if (ioType == kHeadphoneIOType)
            {
                const auto found = destinationParameters.find (synchOut);
                sent =
                    SendDeviceParam (found != destinationParameters.end() ? found->second : kOtherDestinationParameter,
                                     (uint32_t) outputDestination);
            }
            break;

        case kPropCRMonitorLevel:
        case kPropCRMonitorLevelTapered:
            if (ioType == kMonitorIOType)
            {
                // 0.5 dB steps: 0 dB is 192, -95.5 dB is 1, anything lower 0.
                const auto level = storedMonitorLevel();
                // -12 dB becomes 168, and levels above 0 dB stop at 192. The test for low levels
                // comes first because a negative result must not be converted to an unsigned
                // number.
                sent = SendDeviceParam (kMonitorLevelParameter,
                                        level < -95.5 ? 0u : juce::jmin (192u, (uint32_t) (level * 2.0 + 192.0)));
            }
            break;

        case kPropCRToSPDIF:
            if (ioType == kMonitorIOType)
                sent = SendDeviceParam (kMonitorToSPDIFParameter, storedMonitorToSPDIF() ? 1u : 0u);
            break;

        default: break;
    }

    return sent < 0 ? (int) kMxErrValueRejected : (int) kMxSuccess;
}

void CMxOutput::ApplyAllToHardware()
{
    // Results are ignored, so one refused parameter does not keep the rest from being sent.
    // Properties this output does not have fall out inside ApplyToHardware.
    for (const auto propertyId : { kPropMixInSource, kPropCRMonitorLevel, kPropMixToMono, kPropMute, kPropCRToSPDIF,
                                   kPropPad, kPropOutputDestination })
        ApplyToHardware (propertyId);
}

//==============================================================================
int CMxOutput::WriteXmlProperties (juce::XmlElement& element)
{
    CMxBase::WriteXmlProperties (element);

    for (const auto propertyId : { kPropIOType, kPropSynchOut, kPropSynchOut2, kPropStereo })
        AddXmlPropertyValue (element, propertyId);

    // These are written under the same conditions under which GetProperty answers for them, so no
    // property is asked for that this output would refuse.
    if (IsCueOrMonitor())
    {
        AddXmlPropertyValue (element, kPropMixInSource);
        AddXmlPropertyValue (element, kPropMixToMono);
    }

    if (ioType == kHeadphoneIOType)
        AddXmlPropertyValue (element, kPropOutputDestination);

    return kMxSuccess;
}

int CMxOutput::UpgradeXml (juce::XmlElement& element)
{
    // Older sessions named the mix of the headphone outputs at hardware index 2 to 5 with 1; it is 2 now.
    bool headphoneOutput = false;

    // The index is looked for in a pass of its own, because the mix property may stand before it
    // in the element. Text that does not parse as a number is passed over.
    for (const auto* property : element.getChildWithTagNameIterator ("property"))
        if (isPropertyNamed (*property, kPropSynchOut))
            if (const auto index = CMxXmlValue::ParseInt (property->getAllSubText());
                index && *index >= 2 && *index <= 5)
                headphoneOutput = true;

    if (headphoneOutput)
    {
        for (auto* property : element.getChildWithTagNameIterator ("property"))
        {
            if (isPropertyNamed (*property, kPropMixInSource) && CMxXmlValue::ParseInt (property->getAllSubText()) == 1)
            {
                property->deleteAllTextElements();
                property->addTextElement ("2");
            }
        }
    }

    // The monitor mute and the reference levels live in the engine preferences, never in sessions.
    for (int i = element.getNumChildElements(); --i >= 0;)
        if (auto* child = element.getChildElement (i);
            child->hasTagName ("property")
            && (isPropertyNamed (*child, kPropMute) || isPropertyNamed (*child, kPropPad)))
            element.removeChildElement (child, true);

    // Returned whether or not the element was changed.
    return kMxSuccess;
}

bool CMxOutput::AcceptXmlProperty (int propertyId, const juce::String&)
{
    // The monitor level and the S/PDIF copy are preferences shared by the process, so loading a
    // session must not replace them.
    return propertyId != kPropCRMonitorLevel && propertyId != kPropCRToSPDIF;
}

bool CMxOutput::IsPersistentProperty (int propertyId)
{
    return propertyId != kPropMute && CMxBase::IsPersistentProperty (propertyId);
}
