// The input's property edits: storing, level and position pairs, repeats over channels and stereo linking.

#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxEffectRootRequests.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxInputEncoding.h"
#include "mixer/objects/CMxInputTables.h"
#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/LaterSetAnswer.h"

#include <juce_events/juce_events.h>

#include <cstring>

using namespace CMxInputTables;

// Offers the edit to the input stage, the mix and the channel handlers in turn. The first answer
// other than kNotHandled is final, a refusal included, so an id must be claimed by just one of
// them. What none of them claims is a preamp value or goes to the base class.
int CMxInput::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    if (propertyId < kPropIOType || propertyId > kPropIsolate)
        return CMxBase::SetProperty (propertyId, value, flags);

    // Setting a meter property is answered as a success, but nothing is stored.
    if (IsMeterProperty (propertyId))
        return kMxSuccess;

    // Relative repeats carry the change of this input's value.
    float change = 0.0f;

    // Must be taken before a handler stores the value, or the difference would be zero. A fader
    // going from -10 to -7 gives a change of 3, which a relative repeat adds to the other inputs'
    // own values.
    if (CMxPropertyTable::GetValueType (propertyId) == kPTFloat)
        if (const auto* field = FindFloatField (propertyId))
            change = CMxValueBuffer::GetFloat (value) - *field;

    const Edit edit { propertyId, value, flags, change };

    for (const auto step :
         { &CMxInput::SetInputStageProperty, &CMxInput::SetMixProperty, &CMxInput::SetChannelProperty })
        if (const auto result = (this->*step) (edit); result != kNotHandled)
            return result;

    // These values have no partner to inform and are not repeated over other inputs, so checking
    // for a preamp and storing is enough.
    if (propertyId >= firstPreampValueId && propertyId <= lastPreampValueId)
    {
        if (! HasPreamp())
            return kMxErrProperty;

        StoreField (edit);
        return kMxSuccess;
    }

    return CMxBase::SetProperty (propertyId, value, flags);
}

// Writes the field behind an id and does nothing more: no paired value, gain or partner follows,
// so callers see to those. An id with neither a float nor an int field is passed over without an
// error.
void CMxInput::StoreField (const Edit& edit)
{
    if (auto* field = FindFloatField (edit.propertyId))
        *field = CMxValueBuffer::GetFloat (edit.value);
    else if (auto* intField = FindIntField (edit.propertyId))
        *intField = CMxPropertyTable::GetValueType (edit.propertyId) == kPTBoolean
                        ? (CMxValueBuffer::GetBool (edit.value) ? 1 : 0)
                        : CMxValueBuffer::GetInt (edit.value);
}

// Does nothing unless the edit asks for all inputs. Handlers call it after their own store, and
// the filter names the inputs that may take the value.
void CMxInput::RepeatEdit (const Edit& edit, const std::function<bool (CMxInput&)>& filter)
{
    if ((edit.flags & EditModeFlags::kApplyToAll) != 0)
        ApplyToAllInputs (edit.propertyId, edit.value, edit.flags, filter, edit.change);
}

int CMxInput::SetInputStageProperty (const Edit& edit)
{
    const auto withPreamp = [] (CMxInput& input) { return input.HasPreamp(); };
    bool isRight = false;

    switch (edit.propertyId)
    {
        case kPropIOType:
            StoreField (edit);

            // On other mixer types the new input type stays with this input, even when the edit
            // asks for all.
            if (GetMixerTypeId() == kMixerTypeTalvern)
                RepeatEdit (edit, withPreamp);

            return kMxSuccess;

        case kPropGain:
            if (! HasGainControl (ioType))
                return kMxErrProperty;

            // A gain edit is not repeated over the inputs; the knob position in the next case is.
            return StoreGain (CMxValueBuffer::GetFloat (edit.value));

        case kPropGainTapered:
            if (! HasGainControl (ioType))
                return kMxErrProperty;

            // Moves the gain along with the knob. The inputs reached by the repeat go through the
            // same case and work out their own gain.
            StoreGainPosition (CMxValueBuffer::GetFloat (edit.value));
            RepeatEdit (edit, withPreamp);
            return kMxSuccess;

        case kProp48VEnable:
        case kPropLowCut:
            if (! HasPreamp())
                return kMxErrProperty;

            StoreField (edit);
            RepeatEdit (edit, withPreamp);
            return kMxSuccess;

        case kPropPhaseInvert:
            StoreField (edit);
            RepeatEdit (edit, withPreamp);
            return kMxSuccess;

        case kPropPad:
        {
            // Kind 0 means the input has no pad. The kind is kept for the repeat, which reaches
            // just the inputs whose pad is of the same kind.
            const auto padKind = GetPadKind();

            if (padKind == 0)
                return kMxErrProperty;

            SetIOPadSetting (false, CMxValueBuffer::GetBool (edit.value));

            // A line input's pad switches both channels of its pair, linked or not.
            if (GetMixerTypeId() == kMixerTypeTalvern && ! HasPreamp())
                if (auto* partner = FindStereoPartner (isRight))
                    (void) partner->SetBoolValue (kPropPad, GetIOPadSetting (false), 0);

            RepeatEdit (edit, [padKind] (CMxInput& input) { return input.GetPadKind() == padKind; });
            return kMxSuccess;
        }

        case kPropImpedance:
            if (! HasPreamp())
                return kMxErrProperty;

            StoreField (edit);

            // Only the left member of a linked pair passes the value on. Without the isRight test
            // the right member would send it back to the left.
            if (auto* partner = FindStereoPartner (isRight); partner != nullptr && stereo != 0 && ! isRight)
                (void) partner->SetIntValue (kPropImpedance, impedance, 0);

            return kMxSuccess;

        case kPropHiZ:
        case kPropHiZImpedance:
            if (! HasHiZ())
                return kMxErrProperty;

            StoreField (edit);
            return kMxSuccess;

        case kPropSelectedOnFrontPanel:
        case kPropPreampInputKnobSteps:
        case kPropPreampSelectedParam:
            if (! HasPreamp())
                return kMxErrProperty;

            StoreField (edit);
            return kMxSuccess;

        case kPropSRCActive:
            if (ioType != kDigitalIOType)
                return kMxErrProperty;

            StoreField (edit);

            // The partner gets the setting whether or not the pair is linked, unlike impedance
            // above.
            if (auto* partner = FindStereoPartner (isRight))
                (void) partner->SetBoolValue (kPropSRCActive, srcActive != 0, 0);

            RepeatEdit (edit, [] (CMxInput&) { return true; });
            return kMxSuccess;

        case kPropCustomIntegratedPreamp:
            return SetCustomPreamp (static_cast<juce::AudioPluginInstance*> (CMxValueBuffer::GetPointer (edit.value)));

        case kPropCustomIntegratedPreampPower: return SetCustomPreampPower (CMxValueBuffer::GetBool (edit.value));

        default: return kNotHandled;
    }
}

// Picks the handling by the role MixRoleOf gives the id, not by the id itself, so a new mix
// property needs a role there. Ids without a role are tried as meter clears and then left to the
// next handler.
int CMxInput::SetMixProperty (const Edit& edit)
{
    const auto always = [] (CMxInput&) { return true; };

    switch (MixRoleOf (edit.propertyId))
    {
        case MixRole::toggle:
        case MixRole::pan:
            StoreField (edit);
            RepeatEdit (edit, always);
            return kMxSuccess;

        // Stores the level and moves its position along. Like the gain, a level is not repeated;
        // the repeat hangs on the position.
        case MixRole::level: return StoreLevel (edit.propertyId, CMxValueBuffer::GetFloat (edit.value));

        case MixRole::position:
            // A refused position must not reach the other inputs, so the repeat comes after this
            // check.
            if (const auto stored = StorePosition (edit.propertyId, CMxValueBuffer::GetFloat (edit.value));
                stored != kMxSuccess)
                return stored;

            RepeatEdit (edit, always);
            return kMxSuccess;

        case MixRole::mainPan:
        {
            StoreField (edit);

            // Resetting one main pan of a stereo input resets the other as well.
            if ((edit.flags & EditModeFlags::kSetToDefault) != 0 && stereo != 0)
            {
                const auto other = edit.propertyId == kPropCRPanPosition ? kPropCRPanPosition2 : kPropCRPanPosition;
                CMxValueBuffer otherDefault;

                // Passing 0 instead of the default flag ends the chain here: with the flag, the
                // other pan would reset this one again and so on.
                if (GetPropertyDefault (other, otherDefault.data()) == kMxSuccess)
                    ProcessPropertyChange (other, otherDefault.data(), 0);
            }

            // The repeat reaches inputs with the same link state, because a linked input uses its
            // two main pans as the sides of a pair, at -1 and 1, while an unlinked one rests at 0.
            const auto linked = stereo;
            RepeatEdit (edit, [linked] (CMxInput& input) { return input.stereo == linked; });
            return kMxSuccess;
        }

        case MixRole::none: break;
    }

    switch (edit.propertyId)
    {
        case kPropClearPeak:
        // Both ids of a pair clear the same meters, so they are passed on as the first one.
        case kPropClearPeak2: ClearMeters (kPropClearPeak); return kMxSuccess;

        case kPropClearClip:
        case kPropClearClip2: ClearMeters (kPropClearClip); return kMxSuccess;

        default: return kNotHandled;
    }
}

int CMxInput::SetChannelProperty (const Edit& edit)
{
    bool isRight = false;

    switch (edit.propertyId)
    {
        case kPropLimiter:
        case kPropLatency: StoreField (edit); return kMxSuccess;

        case kPropOutputDestination: return SetOutputDestination (CMxValueBuffer::GetInt (edit.value), edit.flags);

        case kPropFWSynchIn:
            StoreField (edit);
            SetSyncChannelIndex (hardwareInput);
            return kMxSuccess;

        case kPropStereo:
        {
            const auto result = SetStereo (CMxValueBuffer::GetBool (edit.value));
            // Limits the repeat to even hardware inputs such as 0, 2 and 4. SetStereo takes the
            // partner along, so one member of a pair is enough.
            RepeatEdit (edit, [] (CMxInput& input) { return (input.hardwareInput & 1) == 0; });
            return result;
        }

        case kPropDirectOutputMonitorMixEnable:
            StoreField (edit);

            if (auto* partner = FindStereoPartner (isRight); partner != nullptr && stereo != 0 && ! isRight)
                (void) partner->SetBoolValue (kPropDirectOutputMonitorMixEnable, directOutputMonitorMix != 0, 0);

            RepeatEdit (edit, [] (CMxInput&) { return true; });
            return kMxSuccess;

        case kPropDelayCompGroup:
        {
            const auto group = CMxValueBuffer::GetInt (edit.value);

            // Refused before anything is stored. Group 31 is the highest one taken.
            if (group > 31)
                return kMxErrRefused;

            SetDelayCompGroup (group, true);
            // Asked for after the group is set, so the pass works with the new grouping.
            CMxEffectRootRequests::RequestLatencyPassOfRoot();
            return kMxSuccess;
        }

        case kPropIsolate:
        {
            // The base class stores the value first, since the partner is then given what
            // GetBoolValue reads back from this input.
            const auto result = CMxBase::SetProperty (edit.propertyId, edit.value, edit.flags);

            if (auto* partner = FindStereoPartner (isRight); partner != nullptr && stereo != 0 && ! isRight)
                (void) partner->SetBoolValue (kPropIsolate, GetBoolValue (kPropIsolate), 0);

            return result;
        }

        case kPropPreset:
        {
            // The set answers once the preset has loaded, after the user's answer when it asks a question.
            const auto presetName = CMxValueBuffer::GetString (edit.value);
            // The lambda holds presetName by reference, so it has to be called before this case
            // returns; only the completion may be used later.
            return LaterSetAnswer::Run ([this, &presetName] (auto done) { LoadChannelStrip (presetName, done); });
        }

        default: return kNotHandled;
    }
}

//==============================================================================
void CMxInput::RecomputeSendGains()
{
    using CMxInputEncoding::LinearGain;

    // These linear gains are derived from the dB levels and must be worked out again whenever the
    // fader or a send level changes. The aux gains are taken with the fader, so moving the fader
    // can change them too, while the headphone gains below depend on their own levels alone.
    faderGain = LinearGain (faderLevel);
    aux1Gain = LinearGain (GetSendLevelWithFader (0));
    aux2Gain = LinearGain (GetSendLevelWithFader (1));

    for (size_t k = 0; k < hpGains.size(); ++k)
        hpGains[k] = LinearGain (hpSendLevels[k]);
}

// Stores a level, refreshes the gains and then moves the paired position. The pair is written
// through KeepInStep and not through SetProperty, so the position does not set the level in its
// turn.
int CMxInput::StoreLevel (int propertyId, float level)
{
    auto* field = FindFloatField (propertyId);

    // Every level and position of the mix has its field; an id without one is refused.
    if (field == nullptr)
    {
        jassertfalse;
        return kMxErrProperty;
    }

    *field = level;
    RecomputeSendGains();

    // The fader has its own curve between level and position; the sends share the taper functions.
    // StorePosition must use the inverse of the same curve, or the pair would drift apart.
    KeepInStep (PositionOfLevel (propertyId),
                propertyId == kPropFaderLevel ? FaderLevelToPosition (level) : LevelToTaper (nullptr, 0, level));
    return kMxSuccess;
}

// The reverse of StoreLevel. It needs no gain refresh of its own, because KeepInStep does that
// when the level it writes has moved.
int CMxInput::StorePosition (int propertyId, float position)
{
    auto* field = FindFloatField (propertyId);

    if (field == nullptr)
    {
        jassertfalse;
        return kMxErrProperty;
    }

    *field = position;
    KeepInStep (LevelOfPosition (propertyId), propertyId == kPropFaderLevelTapered
                                                  ? PositionToFaderLevel (position)
                                                  : TaperToLevel (nullptr, 0, position));
    return kMxSuccess;
}

// Writes the other half of a pair straight into its field and reports it, without running that
// property's own handler. This is what keeps level and position, or gain and knob, from setting
// each other in a circle.
void CMxInput::KeepInStep (int propertyId, float value)
{
    auto* field = FindFloatField (propertyId);

    if (field == nullptr)
    {
        jassertfalse;
        return;
    }

    // A false answer from StoreInStep ends the work here: no gains are refreshed and no report
    // goes out.
    if (! StoreInStep (propertyId, *field, value))
        return;

    if (MixRoleOf (propertyId) == MixRole::level)
        RecomputeSendGains();

    // The property edited applies the mix to the unit and answers its status; the one kept with it is only
    // reported, so the unit hears the change once.
    const auto suspended = GetHardwareApplySuspended();
    // The former state is put back afterwards instead of 0, as the caller may itself be running
    // with the unit suspended.
    SetHardwareApplySuspended (1);
    CMxValueBuffer stored;
    // Reports what the field now holds, not the value that was passed in.
    CMxValueBuffer::PutFloat (stored.data(), *field);
    (void) ReportStoredProperty (propertyId, stored.data());
    SetHardwareApplySuspended (suspended);
}

// Fills ids with the properties that move along with this one and returns how many entries are
// valid, from 0 to 2. Entries past that count are left as they were. It has to match what
// StoreLevel, StorePosition, StoreGain and StoreGainPosition pass to KeepInStep.
int CMxInput::GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids)
{
    switch (MixRoleOf (propertyId))
    {
        case MixRole::level: ids[0] = PositionOfLevel (propertyId); return 1;
        case MixRole::position: ids[0] = LevelOfPosition (propertyId); return 1;
        default: break;
    }

    if ((propertyId != kPropGain && propertyId != kPropGainTapered) || ! GainMovesWithKnob())
        return 0;

    // For an input with its stock preamp, a gain edit gives the knob and the display, so the
    // answer is 2. A line input without a preamp gives the knob alone, so it is 1.
    ids[0] = propertyId == kPropGain ? kPropGainTapered : kPropGain;

    if (! HasPreamp())
        return 1;

    ids[1] = kPropPreampGainDisplay;
    return 2;
}

// Puts an earlier value back by writing the field directly, past the handlers and their limits.
// Properties without a float field go to the base class.
void CMxInput::TakeBackValue (int propertyId, const void* value)
{
    auto* field = FindFloatField (propertyId);

    if (field == nullptr)
    {
        CMxBase::TakeBackValue (propertyId, value);
        return;
    }

    // The field as it was, without moving the other half of its pair, which is taken back on its own.
    *field = CMxValueBuffer::GetFloat (value);

    // StoreGain moved the remembered gain together with the gain, so it has to go back as well;
    // otherwise the undone value would stay remembered.
    if (propertyId == kPropGain && HasPreamp() && ! IsCustomPreampActive())
        rememberedPreampGain = gain;

    // Run for whichever float field was restored. It matters when that was a level, and otherwise
    // gives the same gains again.
    RecomputeSendGains();
}

// With a preamp, gain and knob move together as long as no custom preamp is active. Without one,
// they do so on line and MADI inputs only.
bool CMxInput::GainMovesWithKnob()
{
    return HasPreamp() ? ! IsCustomPreampActive() : ioType == kLineIOType || ioType == kMadiIOType;
}

// Stores the gain, then moves the knob and, where there is one, the preamp display. With a custom
// preamp active the gain is stored as given and the knob stays put.
int CMxInput::StoreGain (float newGain)
{
    const bool preamp = HasPreamp();
    const bool custom = IsCustomPreampActive();

    // The stock preamp starts at 10 dB; its gain is kept for when a custom preamp goes away again.
    if (preamp && ! custom)
    {
        newGain = juce::jmax (newGain, 10.0f);
        rememberedPreampGain = newGain;
    }

    gain = newGain;

    // The knob (and the preamp's display) follow the gain, which applies all of them to the unit.
    if (! GainMovesWithKnob())
        return kMxSuccess;

    if (preamp)
    {
        // Taken from the gain after the lower limit: a request for 4 dB is stored as 10 dB, and
        // the knob goes to the place of 10 dB.
        const auto position = GainToPosition (gain).second;
        KeepInStep (kPropGainTapered, position);

        if (ioType != kMadiIOType)
            KeepInStep (kPropPreampGainDisplay, position);
    }
    else
    {
        // Without a preamp the gain is a trim, which has its own curve.
        KeepInStep (kPropGainTapered, TrimToPosition (gain));
    }

    return kMxSuccess;
}

// Stores the knob as given and derives the gain from it. The knob is not moved back when the gain
// meets its lower limit, so a range of low positions can share the gain of 10 dB.
int CMxInput::StoreGainPosition (float position)
{
    gainPosition = position;

    // A custom preamp reads the knob itself; otherwise the gain follows it, and applies both to the unit.
    if (! GainMovesWithKnob())
        return kMxSuccess;

    if (HasPreamp())
    {
        KeepInStep (kPropPreampGainDisplay, position);
        // KeepInStep writes the gain without passing through StoreGain, so the 10 dB limit has to
        // be applied here too. A position worth 6 dB gives a gain of 10.
        KeepInStep (kPropGain, juce::jmax (PositionToGain (position).second, 10.0f));
        // Comes after KeepInStep, which has just updated the gain; earlier it would remember the
        // previous one.
        rememberedPreampGain = gain;
    }
    else
    {
        KeepInStep (kPropGain, PositionToTrim (position));
    }

    return kMxSuccess;
}

void CMxInput::ClearMeters (int clearPropertyId)
{
    for (auto* meter : meters)
        (void) meter->SetBoolValue (clearPropertyId, true, 0);
}

//==============================================================================
void CMxInput::ApplyToAllInputs (int propertyId, const void* value, uint32_t flags,
                                 const std::function<bool (CMxInput&)>& filter, float change)
{
    // The property's table entry supplies its type and range. An id without an entry is not
    // repeated.
    const auto* info = CMxPropertyTable::GetInfo (propertyId);

    if (info == nullptr)
        return;

    // Only float values can be shifted. For other types a relative edit copies the plain value.
    const bool relative = (flags & EditModeFlags::kRelative) != 0 && info->valueType == kPTFloat;
    std::vector<CMxBase*> mixers;

    // Under mix merge the units play as one mixer: an edit reaches the inputs of all of them.
    auto* root = FindAncestorOfType (this, kRoot);

    if (root != nullptr && root->GetBoolValue (kPropMixMerge))
    {
        // The qualified call uses the FindChild of CMxBase, past any override in a derived class.
        for (int m = 0, n = root->NumChildrenOfType (kMixer); m < n; ++m)
            mixers.push_back (root->CMxBase::FindChild (kMixer, m));
    }
    else if (auto* mixer = GetMixer())
    {
        mixers.push_back (mixer);
    }

    for (auto* mixer : mixers)
    {
        for (int i = 0, n = mixer->NumChildrenOfType (kInput); i < n; ++i)
        {
            auto* input = dynamic_cast<CMxInput*> (mixer->FindChild (kInput, i));

            // Leaves out this input, which has its value already, and those the filter turns down.
            // An empty filter lets all others through, as SetOutputDestination uses it.
            if (input == nullptr || input == this || (filter && ! filter (*input)))
                continue;

            CMxValueBuffer repeated;
            // Copies 8 bytes whatever the type, so value must point to at least that many, even
            // for a float or a boolean. The buffer is new for each input, so one shifted result
            // does not run into the next.
            std::memcpy (repeated.data(), value, 8);

            // Each input keeps its own offset: with a change of 3, one at -20 goes to -17. The
            // result is held within the property's range, so inputs near an end may move less.
            if (relative)
                CMxValueBuffer::PutFloat (repeated.data(), juce::jlimit (info->minimum, info->maximum,
                                                                         input->GetFloatValue (propertyId) + change));

            // Passes on just the default flag. If the apply-to-all flag went along, each input
            // reached would start a repeat of its own.
            input->ProcessPropertyChange (propertyId, repeated.data(), flags & EditModeFlags::kSetToDefault);
        }
    }
}

//==============================================================================
int CMxInput::SetOutputDestination (int32_t destination, uint32_t flags)
{
    // Takes -1 for no direct output, or 6 to 23; anything else is refused before a route changes.
    if (destination != -1 && (destination < 6 || destination > 23))
        return kMxErrRefused;

    // The left member of a stereo pair routes its partner to the next output.
    bool isRight = false;
    auto* partner = FindStereoPartner (isRight);

    // From here on a null partner means there is none to route: the pair is unlinked, or this is
    // the right member.
    if (partner == nullptr || stereo == 0 || isRight)
        partner = nullptr;

    // Each routed channel holds one of the unit's direct-output slots: a destination that needs more slots than
    // are free is refused before anything changes, the partner's route included.
    if (auto* mixer = GetMixer();
        destination != -1 && mixer != nullptr && IsOnline() && GetHardwareApplySuspended() == 0)
    {
        // Counts the members that hold no slot yet. If both are new, 2 are needed; if the partner
        // already has one, 1 is enough, and moving a routed pair needs none.
        const auto needed = (directOutputSlot == kNoDirectOutputSlot ? 1 : 0)
                            + (partner != nullptr && partner->directOutputSlot == kNoDirectOutputSlot ? 1 : 0);

        if (needed > mixer->CountFreeDirectOutputSlots())
            return kMxErrRefused;
    }

    if (partner != nullptr)
        (void) partner->SetIntValue (kPropOutputDestination, destination == -1 ? -1 : destination + 1, 0);

    outputDestination = destination;

    // Only clearing the route is repeated over the inputs; a real destination stays with this
    // input or pair. The monitor mix is then switched on with the same flags, so that set spreads
    // by its own repeat.
    if ((flags & EditModeFlags::kApplyToAll) != 0 && outputDestination == -1)
    {
        CMxValueBuffer none;
        CMxValueBuffer::PutInt (none.data(), -1);
        ApplyToAllInputs (kPropOutputDestination, none.data(), flags, nullptr, 0.0f);
        (void) SetBoolValue (kPropDirectOutputMonitorMixEnable, true, flags);
    }

    return kMxSuccess;
}

// Links or unlinks this input with its neighbour. Order matters: the unit is asked first, then the
// link state changes and processing stops, the partner switches, pans and channel count are set,
// the left member hands over settings, and the chain is rebuilt last.
int CMxInput::SetStereo (bool linked)
{
    bool isRight = false;
    auto* partner = FindStereoPartner (isRight);

    // Unlinking the right member unlinks the pair through its left member.
    if (partner != nullptr && isRight && ! linked && partner->stereo != 0)
    {
        (void) partner->SetBoolValue (kPropStereo, false, 0);
        return kMxSuccess;
    }

    // A link hands the partner the pair's settings and plug-ins, which no take-back restores: the unit is asked
    // first, and a link it refuses changes nothing.
    if (linked != (stereo != 0) && HasPreamp() && GetHardwareApplySuspended() == 0 && IsOnline()
        && SendStereoLink (linked) < 0)
        return kMxErrChannelCall;

    // Set before the partner is called below. When the right member is unlinked in turn, it finds
    // the left one's flag at 0 and carries on with its own unlinking instead of sending the call
    // back here.
    stereo = linked ? 1 : 0;
    Stop();

    // Clearing the partner and handing it settings is left to the left member, so it happens in
    // one direction only.
    const bool leftWithPartner = partner != nullptr && ! isRight;

    // The left member's chain processes the pair: the partner's own plug-ins go.
    if (linked && leftWithPartner)
        ClearPartnerPlugins (*partner);

    // Comes before the settings are handed over, because the partner's own switch resets its pans
    // and would otherwise run over what it was just given.
    if (partner != nullptr)
        (void) partner->SetBoolValue (kPropStereo, linked, 0);

    ResetSendPans();
    SetChannelCount (linked ? 2 : 1);

    // A linked input pans its two sides fully apart, to -1 and 1. An unlinked one has both main
    // pans at the centre, 0.
    if (linked)
    {
        (void) SetFloatValue (kPropCRPanPosition2, 1.0f, 0);
        (void) SetFloatValue (kPropCRPanPosition, -1.0f, 0);

        if (leftWithPartner)
            LinkPartner (*partner);
    }
    else
    {
        (void) SetFloatValue (kPropCRPanPosition2, 0.0f, 0);
        (void) SetFloatValue (kPropCRPanPosition, 0.0f, 0);
        (void) SetIntValue (kPropOutputDestination, outputDestination, EditModeFlags::kForce);

        if (leftWithPartner)
            UnlinkPartner (*partner);
    }

    // The right member of a linked pair skips this, as the left one's chain processes both
    // channels.
    if (! (linked && isRight))
    {
        UpdateChannelPlugin (false);

        if (! IsRunning())
            Rebuild();
    }

    CMxEffectRootRequests::RequestLatencyPassOfRoot();
    return kMxSuccess;
}

// Appends the properties, of both members, that a stereo edit changes besides itself; for other
// ids it appends nothing. Keep it in line with SetStereo, LinkPartner and UnlinkPartner, or the
// caller will not learn of a change they make.
void CMxInput::GetPropertiesSetWith (int propertyId, std::vector<std::pair<CMxBase*, int>>& properties)
{
    if (propertyId != kPropStereo)
        return;

    // Linking and unlinking set the pans of both members and hand the partner the pair's mix and routing.
    bool isRight = false;
    auto* partner = FindStereoPartner (isRight);
    // Puts the left member first and the right one second, whichever of them is edited. Without a
    // partner, isRight stays false and the second entry is null.
    CMxInput* members[] = { isRight ? partner : this, isRight ? this : partner };

    for (auto* member : members)
    {
        if (member == nullptr)
            continue;

        const auto add = [&] (const auto& ids)
        {
            for (const auto id : ids)
                properties.emplace_back (member, id);
        };

        static constexpr int channelIds[] = { kPropCRPanPosition, kPropCRPanPosition2, kPropFaderLevel,
                                              kPropSolo,          kPropMute,           kPropIsolate,
                                              kPropGain,          kPropImpedance,      kPropPad };
        static constexpr int routingIds[] = { kPropOutputDestination, kPropDirectOutputMonitorMixEnable,
                                              kPropDelayCompGroup };
        add (channelIds);
        add (hpPanIds);
        add (auxPanIds);
        add (hpSendIds);
        add (auxSendIds);
        add (hpBypassIds);
        add (auxBypassIds);
        add (routingIds);
    }

    // Linking clears the right member's plug-ins, and unlinking hands it copies of the pair's.
    if (auto* right = members[1])
    {
        // Lists every effect slot of the right member, also an empty one, since unlinking may fill
        // it.
        for (int k = 0, n = right->NumChildrenOfType (kEffect); k < n; ++k)
        {
            properties.emplace_back (right->FindChild (kEffect, k), kPropEffectInstance);
            properties.emplace_back (right->FindChild (kEffect, k), kPropPower);
        }

        properties.emplace_back (right, kPropCustomIntegratedPreamp);
        properties.emplace_back (right, kPropCustomIntegratedPreampPower);
    }
}

// Holds back the chain notices while the plug-ins go, then sends a single one. The former flag is
// restored first, so an outer caller's setting survives.
void CMxInput::ClearPartnerPlugins (CMxInput& partner)
{
    auto& graph = partner.GetGraph();
    const auto suppressed = graph.suppressChainNotices;
    graph.suppressChainNotices = true;
    partner.ClearPlugins (true);
    graph.suppressChainNotices = suppressed;
    graph.sendChainChanged();
}

void CMxInput::ResetSendPans()
{
    // Every pan of the sends is set again, also where it is already centred.
    const auto filter = GetFilterUnchanged();
    // With the filter on, setting a pan to the value it already has could be dropped. The former
    // setting is put back at the end.
    SetFilterUnchanged (0);

    for (const auto id : hpPanIds)
        (void) SetFloatValue (id, 0.0f, 0);

    for (const auto id : auxPanIds)
        (void) SetFloatValue (id, 0.0f, 0);

    SetFilterUnchanged (filter);
}

// Linking and unlinking hand the partner what it accepts; a setting it refuses keeps its own value.
void CMxInput::LinkPartner (CMxInput& partner)
{
    // Copies go through the partner's property setters and not into its fields, so its paired
    // positions and gains follow.
    auto copyFloat = [&] (int id) { (void) partner.SetFloatValue (id, GetFloatValue (id), 0); };

    copyFloat (kPropFaderLevel);

    for (const auto id : hpSendIds)
        copyFloat (id);

    for (const auto id : auxSendIds)
        copyFloat (id);

    if (HasPreamp())
        (void) partner.SetIntValue (kPropImpedance, impedance, 0);

    (void) partner.SetBoolValue (kPropSolo, false, 0);
    (void) partner.SetBoolValue (kPropIsolate, GetBoolValue (kPropIsolate), 0);

    // The pad goes along on line inputs only.
    if (ioType == kLineIOType)
        (void) partner.SetBoolValue (kPropPad, GetIOPadSetting (false), 0);

    // On these mixers linking ends the direct outputs of both members and turns their monitor mix
    // on, so routes made before the link are not kept. The partner also joins this input's delay
    // compensation group.
    if (GetMixerTypeId() != kMixerTypeM64)
    {
        (void) SetIntValue (kPropOutputDestination, -1, 0);
        (void) SetBoolValue (kPropDirectOutputMonitorMixEnable, true, 0);
        (void) partner.SetIntValue (kPropOutputDestination, -1, 0);
        (void) partner.SetBoolValue (kPropDirectOutputMonitorMixEnable, true, 0);
        (void) partner.SetIntValue (kPropDelayCompGroup, GetDelayCompGroup(), 0);
    }
}

// Gives the partner what it needs to go on alone with the pair's sound: levels, solo, mute,
// bypasses, preamp settings and copies of the plug-ins. Mute and the bypasses are copied here but
// not on linking.
void CMxInput::UnlinkPartner (CMxInput& partner)
{
    auto copyFloat = [&] (int id) { (void) partner.SetFloatValue (id, GetFloatValue (id), 0); };
    auto copyBool = [&] (int id) { (void) partner.SetBoolValue (id, GetBoolValue (id), 0); };

    copyFloat (kPropFaderLevel);
    copyBool (kPropSolo);
    copyBool (kPropMute);

    for (const auto id : hpSendIds)
        copyFloat (id);

    for (const auto id : hpBypassIds)
        copyBool (id);

    for (const auto id : auxBypassIds)
        copyBool (id);

    for (const auto id : auxSendIds)
        copyFloat (id);

    if (HasPreamp())
    {
        copyFloat (kPropGain);
        (void) partner.SetIntValue (kPropImpedance, impedance, 0);
        CopyCustomPreampTo (partner);
    }
    else if (ioType == kLineIOType)
    {
        (void) partner.SetBoolValue (kPropPad, GetIOPadSetting (false), 0);
    }

    // The partner's inserts were cleared when the pair was linked, so it needs copies of its own.
    CopyInsertsTo (partner);
}

void CMxInput::CopyCustomPreampTo (CMxInput& partner)
{
    // Without a custom preamp here, the partner's preamp and its power are left as they are.
    if (customPreamp == nullptr)
        return;

    // Cloning can give null. The partner then gets no plug-in, but its power setting is still
    // copied.
    if (auto copy = MixerPluginManager::getInstance()->ClonePlugin (customPreamp))
    {
        CMxValueBuffer pointer;
        CMxValueBuffer::PutPointer (pointer.data(), copy.release());
        (void) partner.SetPropertyValue (kPropCustomIntegratedPreamp, pointer.data(), 0); // owned by the partner now
    }

    (void) partner.SetBoolValue (kPropCustomIntegratedPreampPower, customPreampPower != 0, 0);
}

// Pairs the slots by index, so insert k of this input goes to insert k of the partner.
void CMxInput::CopyInsertsTo (CMxInput& partner)
{
    // The partner gets its own copies of the pair's inserts.
    for (int k = 0, n = NumChildrenOfType (kEffect); k < n; ++k)
    {
        auto* effect = dynamic_cast<CMxEffect*> (FindChild (kEffect, k));
        auto* partnerEffect = partner.FindChild (kEffect, k);

        // An empty slot here is skipped and leaves the partner's slot alone; it does not clear it.
        if (effect == nullptr || partnerEffect == nullptr || GetSlotPlugin (firstInsertSlot + k) == nullptr)
            continue;

        if (auto copy = MixerPluginManager::getInstance()->ClonePlugin (effect->GetInstance()))
        {
            CMxValueBuffer pointer;
            // The pointer leaves its owner here, because the property carries a raw address.
            // Between this line and the set nothing may return, or the copy would leak.
            CMxValueBuffer::PutPointer (pointer.data(), copy.release());
            (void) partnerEffect->SetPropertyValue (kPropEffectInstance, pointer.data(), 0); // owned by the effect now
        }

        (void) partnerEffect->SetBoolValue (kPropPower, effect->GetBoolValue (kPropPower), 0);
    }
}
