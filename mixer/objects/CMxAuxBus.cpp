/*
 * Holds the settings of one monitor-mixer bus as plain fields and turns them into device
 * parameters for the unit. A property set lands in SetProperty, which stores the value, brings the
 * other half of a level/position pair in step and can repeat the edit on the sibling buses.
 * ApplyToHardware then translates the stored fields, not the value that was passed in, so it has
 * to run after the set. The owning mixer, found through the object tree, supplies the online
 * state, the hardware id and the mixer type that decides which properties exist. Setting the
 * stereo property also sizes the plug-in chain and creates the plug-in in slot 0.
 */
#include "mixer/objects/CMxAuxBus.h"

#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxXmlValue.h"
#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>

namespace
{
// The bottom of the dB scale: at or below this level the gain becomes exactly 0 instead of a very
// small power of ten.
constexpr float kSilenceDb = -144.0f;

// The unit takes the bus gains as 16-bit linear integers: full scale 65535, 0 for silence.
uint32_t levelToLinear16 (float levelDb)
{
    if (levelDb <= kSilenceDb)
        return 0;

    // 0 dB gives 65535 and anything louder is held there. The fraction is cut off: -6 dB is 0.5012
    // * 65535 = 32845.3, sent as 32845. Levels below about -96.3 dB therefore come out as 0 as
    // well.
    const float linear = std::pow (10.0f, levelDb / 20.0f) * 65535.0f;
    return linear >= 65535.0f ? 65535u : juce::jmin ((uint32_t) linear, 65534u);
}

// The effect input level travels as a float gain in the bits of the parameter value.
uint32_t levelToGainBits (float levelDb)
{
    // Unlike the 16-bit gains this one has no upper limit, so a level above 0 dB gives a gain
    // above 1.
    const float gain = levelDb <= kSilenceDb ? 0.0f : std::pow (10.0f, levelDb / 20.0f);
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 0 dB is gain 1.0f and goes out as
    // 0x3F800000, not as 1.
    std::memcpy (&bits, &gain, sizeof (bits));
    return bits;
}
} // namespace

CMxAuxBus::CMxAuxBus()
    : CMxBase (kAuxBus, "Aux Bus", kClassVersion)
    , CMxPluginHelper (kChannelSlots)
{
    CMxMeter::AddTwoMeters (*this);
    // The chain runs on the mixer's poll.
    SetHasPeriodicWork (false);
}

CMxAuxBus::~CMxAuxBus() = default;

//==============================================================================
CMxMixer* CMxAuxBus::GetMixer()
{
    return dynamic_cast<CMxMixer*> (FindAncestorOfType (this, kMixer));
}

int CMxAuxBus::GetMixerTypeId()
{
    // A bus outside a mixer answers -1, which is no mixer type, so the type checks below fail
    // without a separate null test.
    auto* mixer = GetMixer();
    return mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
}

// Matches any of the three ids of a send. Callers compare the id again to see which field is
// meant, and ApplyToHardware uses the address of the result to tell which of the four sends it is.
// The pointer refers into this object's own array.
CMxAuxBus::Send* CMxAuxBus::FindSend (int propertyId)
{
    for (auto& send : sends)
        if (send.levelId == propertyId || send.positionId == propertyId || send.bypassId == propertyId)
            return &send;

    return nullptr;
}

uint64_t CMxAuxBus::GetOnlineDeviceHwID()
{
    // The id 0 stands for no mixer as well as for a mixer that is offline; callers treat both as
    // nothing to send to.
    auto* mixer = GetMixer();

    if (mixer == nullptr || ! mixer->GetBoolValue (kPropDeviceOnline))
        return 0;

    return (uint64_t) mixer->GetInt64Value (kPropDeviceHwID);
}

int32_t CMxAuxBus::SendDeviceParam (uint32_t firstBusParameter, uint32_t secondBusParameter, uint32_t value)
{
    const auto hardwareId = GetOnlineDeviceHwID();
    auto* proxy = MixerServer::GetDriverRef();

    // Being offline is a success, not an error: the edit stays in the fields, and
    // ApplyAllToHardware can send it once the unit is there.
    if (hardwareId == 0 || proxy == nullptr)
        return kMxSuccess;

    return proxy->SetDeviceParam ((int64_t) hardwareId, IsFirstBus() ? firstBusParameter : secondBusParameter, value);
}

float* CMxAuxBus::FindLevelField (int propertyId)
{
    // The bypass id of a send belongs to the send but is no float, so it answers null. The effect
    // input level has no position and is not covered here either.
    if (auto* send = FindSend (propertyId))
        return propertyId == send->levelId ? &send->level : propertyId == send->positionId ? &send->position : nullptr;

    return propertyId == kPropFaderLevel          ? &faderLevel
           : propertyId == kPropFaderLevelTapered ? &faderPosition
                                                  : nullptr;
}

//==============================================================================
int CMxAuxBus::GetProperty (int propertyId, void* value)
{
    // The sends come first because their twelve ids are found by table lookup; the switch below
    // handles the single properties.
    if (const auto* send = FindSend (propertyId))
    {
        if (propertyId == send->levelId)
            CMxValueBuffer::PutFloat (value, send->level);
        else if (propertyId == send->positionId)
            CMxValueBuffer::PutFloat (value, send->position);
        else
            CMxValueBuffer::PutInt (value, send->bypass);

        return kMxSuccess;
    }

    if (CMxMeter::IsTwoMeterChannelProperty (propertyId))
        return CMxMeter::GetTwoMeterChannelValue (*this, propertyId, value);

    switch (propertyId)
    {
        case kPropMute: CMxValueBuffer::PutInt (value, mute); return kMxSuccess;
        case kPropMixToMono: CMxValueBuffer::PutInt (value, mixToMono); return kMxSuccess;
        case kPropStereo: CMxValueBuffer::PutInt (value, stereo); return kMxSuccess;
        case kPropFaderLevel: CMxValueBuffer::PutFloat (value, faderLevel); return kMxSuccess;
        case kPropFaderLevelTapered: CMxValueBuffer::PutFloat (value, faderPosition); return kMxSuccess;
        case kPropEffectInputFaderLevel: CMxValueBuffer::PutFloat (value, effectInputLevel); return kMxSuccess;
        case kPropFWSynchIn: CMxValueBuffer::PutInt (value, syncIn); return kMxSuccess;

        // The destination exists on one mixer type. On the others even reading it fails, which is
        // why WriteXmlProperties checks the type before writing it.
        case kPropOutputDestination:
            if (GetMixerTypeId() != kMixerTypeTalvern)
                return kMxErrProperty;

            CMxValueBuffer::PutInt (value, outputDestination);
            return kMxSuccess;

        // The clear properties are triggers without a stored state, so they read as false.
        case kPropClearPeak:
        case kPropClearPeak2:
        case kPropClearClip:
        case kPropClearClip2: CMxValueBuffer::PutBool (value, false); return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

// The two halves of each pair have to agree: a send is silent at position 0, the fader stands at 0
// dB at position 1. A change to one default needs the matching change to the other.
int CMxAuxBus::GetPropertyDefault (int propertyId, void* value)
{
    if (const auto* send = FindSend (propertyId))
    {
        if (propertyId == send->levelId)
            CMxValueBuffer::PutFloat (value, kSilenceDb);
        else if (propertyId == send->positionId)
            CMxValueBuffer::PutFloat (value, 0.0f);
        else
            CMxValueBuffer::PutInt (value, 0);

        return kMxSuccess;
    }

    switch (propertyId)
    {
        case kPropMute:
        case kPropMixToMono: CMxValueBuffer::PutInt (value, 0); return kMxSuccess;
        case kPropFaderLevel: CMxValueBuffer::PutFloat (value, 0.0f); return kMxSuccess;
        case kPropFaderLevelTapered: CMxValueBuffer::PutFloat (value, 1.0f); return kMxSuccess;
        default: return CMxBase::GetPropertyDefault (propertyId, value);
    }
}

int CMxAuxBus::DescribeProperty (int propertyId, char** description)
{
    // kMxErrNotFound doubles as the sign that the property was not described here and the base
    // class should try. Other results, errors included, are final.
    const auto described =
        propertyId == kPropOutputDestination
            ? CMxMixer::DescribeOutputDestinationsOf (GetMixer(), description, outputDestination, stereo != 0, false)
            : kMxErrNotFound;
    return described != kMxErrNotFound ? described : CMxBase::DescribeProperty (propertyId, description);
}

//==============================================================================
int CMxAuxBus::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    // The repeated edits reach the other buses with flags 0, so this is false there and the
    // repetition ends after one round.
    const bool repeat = (flags & EditModeFlags::kApplyToAll) != 0;

    if (auto* send = FindSend (propertyId))
    {
        // Sets of a bypass and of a position are repeated on the other buses; a set of the dB
        // level stays on this bus.
        if (propertyId == send->bypassId)
        {
            send->bypass = CMxValueBuffer::GetBool (value) ? 1 : 0;

            if (repeat)
                ApplyToAllAuxBuses (this, propertyId, value, flags, 0.0f);
        }
        else if (propertyId == send->levelId)
        {
            send->level = CMxValueBuffer::GetFloat (value);
            SetPairPartner (send->positionId, LevelToTaper (nullptr, 0, send->level));
        }
        else
        {
            // The distance has to be taken before the field is overwritten. Moving from 0.50 to
            // 0.60 gives 0.10, which relative mode adds to the position of each other bus.
            const auto change = CMxValueBuffer::GetFloat (value) - send->position;
            send->position = CMxValueBuffer::GetFloat (value);
            SetPairPartner (send->levelId, TaperToLevel (nullptr, 0, send->position));

            if (repeat)
                ApplyToAllAuxBuses (this, propertyId, value, flags, change);
        }

        return kMxSuccess;
    }

    // Meter readings come from the meters, so a set is accepted and stores nothing.
    if (CMxMeter::IsTwoMeterChannelProperty (propertyId))
        return kMxSuccess;

    switch (propertyId)
    {
        // Both switches are normalised to 0 or 1. They carry no distance, so the change passed
        // along is 0.
        case kPropMute:
        case kPropMixToMono:
            (propertyId == kPropMute ? mute : mixToMono) = CMxValueBuffer::GetBool (value) ? 1 : 0;

            if (repeat)
                ApplyToAllAuxBuses (this, propertyId, value, flags, 0.0f);

            return kMxSuccess;

        // As with the sends, the level is stored first and its position derived from it, and this
        // path does not repeat the edit; the position case below does.
        case kPropFaderLevel:
            faderLevel = CMxValueBuffer::GetFloat (value);
            SetPairPartner (kPropFaderLevelTapered, LevelToTaper (nullptr, 0, faderLevel));
            return kMxSuccess;

        case kPropFaderLevelTapered:
        {
            const auto change = CMxValueBuffer::GetFloat (value) - faderPosition;
            faderPosition = CMxValueBuffer::GetFloat (value);
            SetPairPartner (kPropFaderLevel, TaperToLevel (nullptr, 0, faderPosition));

            if (repeat)
                ApplyToAllAuxBuses (this, propertyId, value, flags, change);

            return kMxSuccess;
        }

        case kPropOutputDestination: return SetOutputDestination (CMxValueBuffer::GetInt (value), flags);

        // The stored channel is also the one ApplyToHardware addresses for the effect input level,
        // so it has to match the index given to the chain.
        case kPropFWSynchIn:
            syncIn = CMxValueBuffer::GetInt (value);
            SetSyncChannelIndex (syncIn);
            return kMxSuccess;

        case kPropEffectInputFaderLevel: effectInputLevel = CMxValueBuffer::GetFloat (value); return kMxSuccess;
        case kPropStereo: SetStereo (CMxValueBuffer::GetBool (value)); return kMxSuccess;

        // Each meter knows one peak and one clip property. The "2" ids of the bus select the
        // second meter by index and use the same meter property.
        case kPropClearPeak: ClearMeter (0, kPropClearPeak); return kMxSuccess;
        case kPropClearPeak2: ClearMeter (1, kPropClearPeak); return kMxSuccess;
        case kPropClearClip: ClearMeter (0, kPropClearClip); return kMxSuccess;
        case kPropClearClip2: ClearMeter (1, kPropClearClip); return kMxSuccess;

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

// Answers how many ids were filled in. A level names its position and the other way round; for
// other properties the array is left untouched and the count is 0.
int CMxAuxBus::GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids)
{
    if (const auto* send = FindSend (propertyId); send != nullptr && propertyId != send->bypassId)
        ids[0] = propertyId == send->levelId ? send->positionId : send->levelId;
    else if (propertyId == kPropFaderLevel || propertyId == kPropFaderLevelTapered)
        ids[0] = propertyId == kPropFaderLevel ? kPropFaderLevelTapered : kPropFaderLevel;
    else
        return 0;

    return 1;
}

// Writes straight into the field instead of going through SetProperty, which would recalculate the
// partner from the restored value.
void CMxAuxBus::TakeBackValue (int propertyId, const void* value)
{
    if (auto* field = FindLevelField (propertyId))
        *field = CMxValueBuffer::GetFloat (value);
    else
        CMxBase::TakeBackValue (propertyId, value);
}

int CMxAuxBus::SetOutputDestination (int32_t destination, uint32_t flags)
{
    auto* mixer = GetMixer();

    // This check also covers a missing mixer, whose type is -1, so the mixer pointer can be used
    // below.
    if (GetMixerTypeId() != kMixerTypeTalvern)
        return kMxErrProperty;

    // A real destination belongs to one bus at a time: if another bus already has 3, setting 3
    // here is refused and the old value stays. Negative values mean no destination and may be
    // shared.
    if (destination >= 0)
        for (int i = 0, n = mixer->NumChildrenOfType (kAuxBus); i < n; ++i)
            if (auto* other = mixer->FindChild (kAuxBus, i);
                other != this && other->GetIntValue (kPropOutputDestination) == destination)
                return kMxErrNotFound;

    outputDestination = destination;

    // Only "no destination" can be repeated. A real one would be refused by the other buses
    // because this bus has just taken it.
    if ((flags & EditModeFlags::kApplyToAll) != 0 && outputDestination == -1)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutInt (value.data(), destination);
        ApplyToAllAuxBuses (this, kPropOutputDestination, value.data(), flags, 0.0f);
    }

    return kMxSuccess;
}

void CMxAuxBus::SetStereo (bool isStereo)
{
    stereo = isStereo ? 1 : 0;
    const int channels = isStereo ? 2 : 1;

    // An unchanged width skips the stop and rebuild, so setting the same value again does not
    // interrupt the chain.
    if (channels != GetChannelCount())
    {
        SetChannelCount (channels);

        // A channel plug-in made earlier is set up again for the new width; a new one starts with it.
        if (channelPluginCreated)
        {
            Stop();
            Rebuild();
        }
    }

    // Has to follow the width change, so that a new plug-in is made for the current channel count.
    // It does nothing while the plug-in exists.
    CreateChannelPlugin();
}

void CMxAuxBus::ClearMeter (int index, int clearPropertyId)
{
    // The clear is passed on as a property set on the meter child; without a meter at this index
    // nothing happens.
    if (auto* meter = CMxMeter::FindMeter (*this, index))
        (void) meter->SetBoolValue (clearPropertyId, true, EditModeFlags::kForce);
}

void CMxAuxBus::ApplyToAllAuxBuses (CMxAuxBus* source, int propertyId, const void* value, uint32_t flags, float change)
{
    auto* mixer = source != nullptr ? source->GetMixer() : nullptr;
    const auto* info = CMxPropertyTable::GetInfo (propertyId);

    // The property's table entry supplies the value type and the range, so an id without one
    // cannot be repeated.
    if (mixer == nullptr || info == nullptr || value == nullptr)
        return;

    // Both conditions are needed: switches and other non-float properties are copied as they are,
    // even when the edit is relative.
    const bool relative = (flags & EditModeFlags::kRelative) != 0 && info->valueType == kPTFloat;

    for (int i = 0, n = mixer->NumChildrenOfType (kAuxBus); i < n; ++i)
    {
        auto* bus = mixer->FindChild (kAuxBus, i);

        // The source already holds the new value; moving it again would apply a relative change
        // twice.
        if (bus == source)
            continue;

        if (relative)
        {
            // Each bus keeps its own offset until it meets a limit. With a change of 0.10 and a
            // range of 0 to 1, a bus at 0.30 goes to 0.40 and one at 0.95 stops at 1.0, which
            // loses its distance to the others.
            CMxValueBuffer moved;
            CMxValueBuffer::PutFloat (
                moved.data(), juce::jlimit (info->minimum, info->maximum, bus->GetFloatValue (propertyId) + change));
            bus->ProcessPropertyChange (propertyId, moved.data(), 0);
        }
        else
        {
            bus->ProcessPropertyChange (propertyId, value, 0);
        }
    }
}

//==============================================================================
int CMxAuxBus::ApplyToHardware (int propertyId)
{
    if (GetOnlineDeviceHwID() == 0)
        return kMxSuccess;

    int32_t sent = kMxSuccess;

    if (const auto* send = FindSend (propertyId))
    {
        // Bypass is not a parameter of its own: a bypassed send goes out as gain 0 while its level
        // stays stored. The level, position and bypass ids thus all send the same value, and
        // ending the bypass restores the gain.
        const auto value = send->bypass != 0 ? 0u : levelToLinear16 (send->level);

        // The third and fourth sends exist on one mixer type. On the others nothing is sent for
        // them and the answer is success.
        if (send == &sends[0])
            sent = SendDeviceParam (kHP1SendParameter, kHP1SendParameter2, value);
        else if (send == &sends[1])
            sent = SendDeviceParam (kHP2SendParameter, kHP2SendParameter2, value);
        else if (GetMixerTypeId() == kMixerTypeT16)
            sent = SendDeviceParam (send == &sends[2] ? kHP3SendParameter : kHP4SendParameter,
                                    send == &sends[2] ? kHP3SendParameter2 : kHP4SendParameter2, value);

        return sent < 0 ? (int) kMxErrValueRejected : (int) kMxSuccess;
    }

    switch (propertyId)
    {
        // No destination, -1, goes out as 0xFFFFFFFF through the unsigned cast.
        case kPropOutputDestination:
            sent = SendDeviceParam (kDestinationParameter, kDestinationParameter2, (uint32_t) outputDestination);
            break;

        // Mute and mono share one parameter, so both are sent whichever changed: mute is bit 1,
        // mono bit 0, and both on give 3.
        case kPropMute:
        case kPropMixToMono:
            sent = SendDeviceParam (kMuteMonoParameter, kMuteMonoParameter2,
                                    (mute != 0 ? 2u : 0u) + (mixToMono != 0 ? 1u : 0u));
            break;

        case kPropFaderLevel:
        case kPropFaderLevelTapered:
            sent = SendDeviceParam (kFaderParameter, kFaderParameter2, levelToLinear16 (faderLevel));
            break;

        // A channel parameter rather than a bus parameter, so it is addressed by DSP channel and
        // bypasses SendDeviceParam. Without a driver the result stays success.
        case kPropEffectInputFaderLevel:
            if (auto* proxy = MixerServer::GetDriverRef())
                sent = proxy->SetChannelParam ((int64_t) GetOnlineDeviceHwID(), (uint32_t) syncIn,
                                               kEffectInputChannelParameter, levelToGainBits (effectInputLevel));
            break;

        default: break;
    }

    return sent < 0 ? (int) kMxErrValueRejected : (int) kMxSuccess;
}

void CMxAuxBus::ApplyAllToHardware()
{
    // Levels stand in for their positions, which would send the same gains. Results are not looked
    // at, so a refused value does not keep the later ones from being sent.
    for (const auto propertyId : { kPropHP1Bypass, kPropHP1SendLevel, kPropHP2Bypass, kPropHP2SendLevel, kPropHP3Bypass,
                                   kPropHP3SendLevel, kPropHP4Bypass, kPropHP4SendLevel, kPropOutputDestination,
                                   kPropMixToMono, kPropMute, kPropFaderLevel, kPropEffectInputFaderLevel })
        ApplyToHardware (propertyId);
}

//==============================================================================
void CMxAuxBus::ClearPlugins (bool removeChannelPlugin)
{
    if (removeChannelPlugin)
    {
        if (GetSlotPlugin (0) != nullptr)
            ClearSlot (0, true, false);

        // Lets the next CreateChannelPlugin make a new plug-in; that method goes by this flag and
        // does not look at the slot.
        channelPluginCreated = false;
    }

    // A null instance is the value that takes the plug-in out of an insert effect.
    CMxValueBuffer none;
    CMxValueBuffer::PutPointer (none.data(), nullptr);

    // Slot 0 belongs to the channel plug-in, so insert effect i sits in slot i + 1. Effects whose
    // slot is empty are skipped.
    for (int i = 0, n = NumChildrenOfType (kEffect); i < n; ++i)
        if (auto* effect = FindChild (kEffect, i); GetSlotPlugin (i + 1) != nullptr)
            (void) effect->SetPropertyValue (kPropEffectInstance, none.data(), 0);
}

void CMxAuxBus::CreateChannelPlugin()
{
    if (channelPluginCreated)
        return;

    channelPluginCreated = true;
    SetSlotPlugin (MixerPluginManager::getInstance()->CreateChannelPlugin (0), 0, true, false);
    EnableSlot (0);
}

void CMxAuxBus::UpdateMeters (uint32_t now, bool clipLeft, bool clipRight, int32_t peakHoldMs, int32_t clipHoldMs,
                              float leftDb, float rightDb, bool postFader)
{
    // Adding decibels multiplies the gains: a signal at -12 dB with the fader at -6 dB shows -18
    // dB. The clip flags are passed on as they came.
    if (postFader)
    {
        leftDb += faderLevel;
        rightDb += faderLevel;
    }

    CMxMeter::UpdateTwoMeters (*this, now, clipLeft, clipRight, peakHoldMs, clipHoldMs, leftDb, rightDb);
}

//==============================================================================
int CMxAuxBus::WriteXmlProperties (juce::XmlElement& element)
{
    CMxBase::WriteXmlProperties (element);

    // Positions are left out because each follows from its level, and writing both would store the
    // same setting twice.
    for (const auto propertyId : { kPropFWSynchIn, kPropStereo, kPropMute, kPropHP1SendLevel, kPropHP2SendLevel,
                                   kPropHP3SendLevel, kPropHP4SendLevel, kPropHP1Bypass, kPropHP2Bypass, kPropHP3Bypass,
                                   kPropHP4Bypass, kPropFaderLevel, kPropEffectInputFaderLevel })
        AddXmlPropertyValue (element, propertyId);

    if (GetMixerTypeId() == kMixerTypeTalvern)
        AddXmlPropertyValue (element, kPropOutputDestination);

    AddXmlPropertyValue (element, kPropMixToMono);
    return kMxSuccess;
}

int CMxAuxBus::UpgradeXml (juce::XmlElement& element)
{
    // A missing version counts as 0, so the insert upgrade runs for elements that state version 1.
    // The destination repair below runs for any version.
    if (CMxXmlValue::IntAttribute (element, "version", 0) == 1)
        UpgradeInsertEffects (element);

    // Older sessions wrote 0 for a bus without destination; 0 is no destination a bus can take.
    const auto destinationName = MixerServer::GetPropertyName (kPropOutputDestination);

    for (auto* property : element.getChildWithTagNameIterator ("property"))
    {
        if (property->getStringAttribute ("id") == destinationName
            && CMxXmlValue::ParseInt (property->getAllSubText()) == 0)
        {
            // Added text is appended to what is there, so without removing the old text first the
            // value would read "0-1".
            property->deleteAllTextElements();
            property->addTextElement ("-1");
        }
    }

    return kMxSuccess;
}
