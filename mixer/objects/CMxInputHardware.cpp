// The input's hardware mapping: channel parameters, the sample-rate converter, mixer-bus gains with the mute and
// solo law, direct outputs and the +48V question of a session reload.

#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxInputEncoding.h"
#include "mixer/objects/CMxInputTables.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxValueBuffer.h"
#include "model/EngineServices.h"
#include "model/MixerServerTree.h"
#include "platform/prompt/PromptService.h"

#include <juce_events/juce_events.h>

#include <cstring>

using namespace CMxInputTables;
using namespace CMxInputEncoding;

namespace
{
// Channel parameters of an input.
enum ChannelParameter : uint32_t
{
    kLineParameter = 0,
    kPadParameter = 1,
    // Sent only on channel 0 or 2, the first of a preamp pair; see SendStereoLink.
    kStereoParameter = 2,
    kPhantomParameter = 3,
    kLowCutParameter = 4,
    // Carries the raw bits of a float, unlike the integer codes of the other parameters: only the
    // sign as 1 or -1 with a preamp, gain times sign without one.
    kPhaseOrGainParameter = 5,
    kPreampGainParameter = 6,
    kImpedanceParameter = 7,
    kCustomPreampParameter = 8,
    kGainDisplayParameter = 9,
    kGainKnobParameter = 10,
    kOutputLevelKnobParameter = 11,
    kCleanOutputLevelKnobParameter = 12,
    kMeterOffsetParameter = 13,
    kOutputLevelDisplayParameter = 14,
    kCleanOutputLevelDisplayParameter = 15,
    kKnobStepsParameter = 16,
    kHiZImpedanceParameter = 17,
    kSelectedParamParameter = 18,
    kDirectOutputParameter = 19
};

// The device parameter of the sample-rate converter of a digital input.
constexpr uint32_t srcDeviceParameter = 31;

// The parameter call takes a 32-bit integer, so a float travels as its bit pattern: 1.0 goes out
// as 0x3F800000 and -1.0 as 0xBF800000. Copying the bytes avoids the undefined behaviour of a
// pointer cast.
uint32_t floatBits (float value) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

//==============================================================================
int32_t CMxInput::SendChannelParam (uint32_t channel, uint32_t parameter, uint32_t value)
{
    // The driver is looked up on each call, so no pointer to it is kept that could outlive it.
    auto* proxy = MixerServer::GetDriverRef();
    return proxy != nullptr ? proxy->SetChannelParam (GetUnitHardwareId(), channel, parameter, value) : kMxErrNoDriver;
}

int32_t CMxInput::SendStereoLink (bool linked)
{
    // One switch per pair of preamp channels, on the pair's first.
    return SendChannelParam (hardwareInput < 2 ? 0u : 2u, kStereoParameter, linked ? 1u : 0u);
}

// Sends a value to this input's channel and, for the even member of a stereo pair, to the next one
// as well. The odd member reaches only its own channel. The partner is sent to even when the first
// send failed, and the first failure is the one returned.
int32_t CMxInput::SendToChannels (uint32_t parameter, uint32_t value)
{
    auto result = SendChannelParam ((uint32_t) hardwareInput, parameter, value);

    // The left member of a stereo pair sets its partner's channel too.
    if (stereo != 0 && (hardwareInput & 1) == 0)
        if (const auto second = SendChannelParam ((uint32_t) hardwareInput + 1, parameter, value); result >= 0)
            result = second;

    return result;
}

// Every bus gain of the input leaves through here: the pan pair is scaled by the bus gain, then
// the mute and solo law is applied. secondChannel addresses the partner of a stereo pair in place
// of the own channel.
int CMxInput::SendBusGains (int bus, std::pair<float, float> pan, bool secondChannel, float busGain)
{
    auto left = pan.first * busGain;
    auto right = pan.second * busGain;

    // Headphone sends and pre-fader aux sends keep sounding while the channel is muted or solo-muted.
    const bool followsMute =
        bus == 0 || (bus == auxBuses[0] && IsAuxPostFader (0)) || (bus == auxBuses[1] && IsAuxPostFader (1));
    // The input's own solo wins over its mute. Without solo, either the mute or another channel's
    // solo is enough to silence a bus that follows the mute.
    const bool passes = ! followsMute || solo != 0 || (mute == 0 && ! soloMuted);

    if (! passes)
    {
        if (soloMuted)
        {
            // The sign marks the solo mute and the magnitude keeps the level, so the unit can undo it at once.
            left = -left;
            right = -right;

            // A zero has no usable sign, since -0.0 compares equal to 0.0. A tiny negative value
            // keeps the solo mark: a hard-left pan of (0.5, 0) goes out as (-0.5, -1e-9).
            if (left == 0.0f)
                left = -1e-9f;

            if (right == 0.0f)
                right = -1e-9f;
        }
        else
        {
            // A plain mute sends true zeros. The level is not lost, because the stored pan and
            // fader gains stay as they are and the next send multiplies them again.
            left = 0.0f;
            right = 0.0f;
        }
    }

    auto* proxy = MixerServer::GetDriverRef();

    if (proxy == nullptr)
        return kMxErrBusCall;

    // One call carries both sides: the same bus is listed twice, with side 0 for left and 1 for
    // right. The three arrays must stay the same length as the count of 2.
    const int32_t busIds[2] = { bus, bus };
    const int32_t sides[2] = { 0, 1 };
    const float values[2] = { left, right };
    const auto channel = (uint32_t) hardwareInput + (secondChannel ? 1u : 0u);
    return proxy->SetMixerBusParams (GetUnitHardwareId(), channel, busIds, 2, sides, values) < 0 ? (int) kMxErrBusCall
                                                                                                 : (int) kMxSuccess;
}

// Sends one headphone or aux bus from the stored pan pair and gain. The bus must be in hpBuses or
// auxBuses: one found in neither list would be sent with the second aux's values.
int CMxInput::SendBus (int bus)
{
    if (const auto k = IndexOf (hpBuses, bus); k >= 0)
        return SendBusGains (bus, hpPanGains[(size_t) k], false,
                             hpBypass[(size_t) k] != 0 ? 0.0f : hpGains[(size_t) k]);

    const auto aux = IndexOf (auxBuses, bus);
    // A bypassed send still goes out, with a gain of 0, so the unit stops playing it. The stored
    // gain is untouched and returns when the bypass is lifted.
    const bool bypassed = (aux == 0 ? aux1Bypass : aux2Bypass) != 0;
    return SendBusGains (bus, aux == 0 ? aux1PanGains : aux2PanGains, false,
                         bypassed ? 0.0f : (aux == 0 ? aux1Gain : aux2Gain));
}

// Sends the fader level to bus 0. The even member of a stereo pair speaks for both channels, the
// first with mainPanGains and the second with mainPan2Gains, so the odd member has nothing to send
// and reports success.
int CMxInput::SendMainMix()
{
    if (stereo != 0 && (hardwareInput & 1) != 0)
        return kMxSuccess;

    auto result = SendBusGains (0, mainPanGains, false, faderGain);

    // The second channel is sent only after the first succeeded, so a failure can leave the pair
    // half updated on the unit.
    if (stereo != 0 && result == kMxSuccess)
        result = SendBusGains (0, mainPan2Gains, true, faderGain);

    return result;
}

// Called after a mute, fader or solo-mute change, because those act on the post-fader aux buses as
// well as on the main mix. Both buses are tried even if the first fails, and the first failure is
// returned.
int CMxInput::SendPostFaderAuxSends()
{
    int result = kMxSuccess;

    for (int aux = 0; aux < 2; ++aux)
    {
        if (! IsAuxPostFader (aux))
            continue;

        // Must run before SendBus, which only reads the stored aux gains.
        RecomputeSendGains();

        if (const auto sent = SendBus (auxBuses[aux]); result == kMxSuccess)
            result = sent;
    }

    return result;
}

// Records whether another channel's solo silences this input, then resends the buses that depend
// on it. A soloed input is never solo-muted.
int CMxInput::SetSoloMuted (bool soloActive)
{
    soloMuted = soloActive && solo == 0;

    // The flag is stored before this test, so an input that is offline now still applies it in its
    // next bus send.
    if (! IsOnline() || (stereo != 0 && (hardwareInput & 1) != 0))
        return kMxSuccess;

    // Both are sent before either result is looked at, so a failing main mix does not hold back
    // the aux sends.
    const auto mainMix = SendMainMix();
    const auto auxSends = SendPostFaderAuxSends();
    return mainMix != kMxSuccess ? mainMix : auxSends;
}

// Sends slot 255 and destination -1 with the monitor-mix flag, the word 0x1FFFF, and forgets the
// slot. Unlike ApplyDirectOutput, it does not hand the slot back to the mixer.
void CMxInput::ClearDirectOutput()
{
    SendChannelParam ((uint32_t) hardwareInput, kDirectOutputParameter, DirectOutputWord (0xFF, -1, true, false));
    directOutputSlot = kNoDirectOutputSlot;
}

// Matches the slot to the destination, then sends the whole routing word. An input holds a slot
// only while it has a destination, and a change from one destination to another keeps the slot.
// The mixer must exist; ApplyToHardware has checked that before it gets here.
int CMxInput::ApplyDirectOutput()
{
    auto* mixer = GetMixer();

    if (outputDestination == -1)
    {
        if (directOutputSlot != kNoDirectOutputSlot)
            mixer->FreeDirectOutputSlot (directOutputSlot);

        directOutputSlot = kNoDirectOutputSlot;
    }
    else if (directOutputSlot == kNoDirectOutputSlot)
    {
        directOutputSlot = mixer->AllocDirectOutputSlot();

        // A unit has 8 direct outputs; the ninth input gets none.
        if (directOutputSlot == kNoDirectOutputSlot)
            return kMxErrRefused;
    }

    // A refused route is taken back by the caller, which frees the slot again when the input had none.
    return SendChannelParam ((uint32_t) hardwareInput, kDirectOutputParameter,
                             DirectOutputWord (directOutputSlot, outputDestination, directOutputMonitorMix != 0,
                                               stereo != 0 && (hardwareInput & 1) == 0))
                   < 0
               ? (int) kMxErrChannelCall
               : (int) kMxSuccess;
}

// Defers the question until the reload is over when the engine offers a hook for that, and asks at
// once otherwise. The callbacks hold only copied values and never this, as they may run after the
// input has been destroyed.
void CMxInput::AskToEnablePhantomPowerAfterReload()
{
    // The input is found again by its unit and place: the reload may have rebuilt it, and it may be gone.
    const auto hardwareId = (uint64_t) GetUnitHardwareId();
    // Together with the hardware id this is the key to the input, so both are read now, while the
    // object surely exists.
    const auto index = GetIntValue (kPropParentRelativeIndex);
    const auto findInput = [hardwareId, index]() -> CMxBase*
    {
        auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());
        auto* mixer = root != nullptr ? root->FindMixerByHwID (hardwareId) : nullptr;
        return mixer != nullptr ? mixer->FindChild (kInput, index) : nullptr;
    };

    // The channel shown to the user counts from 1, while hardwareInput counts from 0.
    auto ask = [findInput, channel = hardwareInput + 1]
    {
        // The first of two lookups: an input that vanished during the reload raises no question.
        if (findInput() == nullptr)
            return;

        // Cancel comes first and so has the focus: Return, typed before the question was read, powers nothing.
        PromptService::get().askQuestion (
            PromptService::Icon::warning, "+48V Enabled In Session",
            "Channel " + juce::String (channel)
                + " currently has +48v disabled, but +48v is enabled for this channel in the session you are "
                  "loading. Do you want to enable +48v for this channel?",
            { "Cancel", "OK" },
            [findInput] (int button)
            {
                // Button 1 is OK. The input is looked up again because it may have gone while the
                // question stood open; in that case, or on Cancel, nothing is changed.
                if (auto* input = button == 1 ? findInput() : nullptr)
                    (void) input->SetBoolValue (kProp48VEnable, true, 0);
            });
    };

    if (const auto& runAfterReload = EngineServices::Get().runAfterReload)
        runAfterReload (std::move (ask));
    else
        ask();
}

// Sends the phantom power state, unless a session reload would newly switch it on; then it clears
// the field, sends off and arranges the question. The result kMxErrRefused is how
// ApplyAllToHardware learns that it must tell the listeners.
int CMxInput::ApplyPhantomPower()
{
    auto result = (int) kMxSuccess;
    // The hooks are optional, so each is tested before it is called. If wasPhantomOnBeforeReload
    // is not set, the power counts as having been off, which leads to the question.
    const auto& hooks = EngineServices::Get();

    // Phantom power that a reloaded session switches on for a channel that did not have it stays off until the
    // user confirms it, once the reload is over.
    if (phantomPower != 0 && hooks.isSessionLoaded && hooks.isSessionLoaded() && hooks.isReloadInProgress
        && hooks.isReloadInProgress() && ! (hooks.wasPhantomOnBeforeReload && hooks.wasPhantomOnBeforeReload (*this)))
    {
        phantomPower = 0;
        result = kMxErrRefused;
        AskToEnablePhantomPowerAfterReload();
    }

    // Off is sent after a refusal too, so the unit matches the cleared field. A failed send does
    // not replace the refusal in the result.
    if (SendToChannels (kPhantomParameter, (uint32_t) phantomPower) < 0 && result == kMxSuccess)
        result = kMxErrChannelCall;

    return result;
}

// Handles the phase, the stock gain and the custom preamp's gain, which share two channel
// parameters. A gain that belongs to the preamp not in use is not sent and still gives success,
// because sent stays 0.
int CMxInput::ApplyPreampGain (int propertyId)
{
    int32_t sent = 0;

    if (HasPreamp())
    {
        const bool custom = IsCustomPreampActive();

        if (propertyId == kPropPhaseInvert)
        {
            sent = SendToChannels (kPhaseOrGainParameter, floatBits (phaseInvert != 0 ? -1.0f : 1.0f));
        }
        else if (propertyId == kPropGain && ! custom)
        {
            sent = SendToChannels (kPreampGainParameter, PreampGainCode (gain, false));

            // The knob and the display that show the stock preamp's gain follow the gain the unit took.
            if (sent >= 0)
            {
                // These calls stay on the input's own channel and their results are not looked at,
                // so a failing knob or display does not turn an accepted gain into an error.
                ApplyPreampControls (kPropGainTapered);

                if (ioType != kMadiIOType)
                    ApplyPreampControls (kPropPreampGainDisplay);
            }
        }
        else if (propertyId == kPropPreampInputPGAGain && custom)
        {
            sent = SendToChannels (
                kPreampGainParameter,
                PreampGainCode (preampValues[(size_t) (kPropPreampInputPGAGain - firstPreampValueId)], true));
        }
    }
    else if (ioType == kLineIOType || ioType == kMadiIOType)
    {
        // A line or MADI input without a preamp has a digital gain, which also carries the phase.
        sent =
            SendToChannels (kPhaseOrGainParameter, floatBits (LinearGain (gain) * (phaseInvert != 0 ? -1.0f : 1.0f)));
    }

    return sent < 0 ? (int) kMxErrChannelCall : (int) kMxSuccess;
}

//==============================================================================
int CMxInput::ApplyToHardware (int editedId)
{
    // A fader position reaches the unit as the level it stands for, the gain knob as the gain it moves.
    const auto propertyId =
        editedId == kPropGainTapered && GainMovesWithKnob() ? kPropGain : LevelOfPosition (editedId);
    // An input without a mixer has no unit to talk to, which counts as success.
    auto* mixer = GetMixer();

    if (mixer == nullptr)
        return kMxSuccess;

    // Nothing is sent to an offline unit; ApplyAllToHardware can send the stored values later.
    if (! mixer->GetBoolValue (kPropDeviceOnline))
    {
        ApplyWhileOffline (*mixer, propertyId);
        return kMxSuccess;
    }

    // The stages are tried in turn until one claims the property. kNotHandled only means "ask the
    // next stage" and never leaves this method.
    if (const auto result = ApplyInputStage (*mixer, propertyId); result != kNotHandled)
        return result;

    if (const auto result = ApplyMixToUnit (*mixer, propertyId); result != kNotHandled)
        return result;

    if (! HasPreamp())
        return kMxSuccess;

    // Last stage: the preamp's controls. Their results are dropped, and a property that no stage
    // knows also ends in success.
    ApplyPreampControls (propertyId);
    return kMxSuccess;
}

// Keeps up the state that later sends rely on, without touching the unit.
void CMxInput::ApplyWhileOffline (CMxMixer& mixer, int propertyId)
{
    // Offline the main pans still follow their values, and solo still reaches the other channels.
    if (propertyId == kPropCRPanPosition)
        mainPanGains = PanGains (mainPan);
    else if (propertyId == kPropCRPanPosition2)
        mainPan2Gains = PanGains (mainPan2);
    else if (propertyId == kPropSolo)
        mixer.UpdateSoloState (this);
}

// Settings in front of the mix. A property listed here always gets a final answer: where it does
// not apply to this kind of input the answer is success, not kNotHandled, so the later stages
// never see it.
int CMxInput::ApplyInputStage (CMxMixer& mixer, int propertyId)
{
    const bool preamp = HasPreamp();
    const auto own = (uint32_t) hardwareInput;
    // The unit's refusal of a channel or device parameter, as the input's result.
    const auto answer = [] (int32_t sent) { return sent < 0 ? (int) kMxErrChannelCall : (int) kMxSuccess; };

    switch (propertyId)
    {
        case kPropIOType:
            return preamp ? answer (SendToChannels (kLineParameter, ioType == kLineIOType ? 1u : 0u)) : kMxSuccess;

        case kPropPad:
            if (ioType == kMicIOType || ioType == kLineIOType)
            {
                const auto pad = GetIOPadSetting (false) ? 1u : 0u;

                // A mono input sets its own pad. In a stereo pair the even member sets both
                // channels, and the odd member falls through to success without sending.
                if (stereo == 0)
                    return answer (SendChannelParam (own, kPadParameter, pad));

                if ((hardwareInput & 1) == 0)
                    return answer (SendToChannels (kPadParameter, pad));
            }

            return kMxSuccess;

        case kPropStereo: return preamp ? answer (SendStereoLink (stereo != 0)) : kMxSuccess;

        case kProp48VEnable: return preamp ? ApplyPhantomPower() : kMxSuccess;

        case kPropLowCut: return preamp ? answer (SendToChannels (kLowCutParameter, (uint32_t) lowCut)) : kMxSuccess;

        case kPropPhaseInvert:
        case kPropGain:
        case kPropPreampInputPGAGain: return ApplyPreampGain (propertyId);

        case kPropImpedance:
            // A code of -1 means that this mixer type takes no impedance, so nothing is sent.
            if (preamp)
                if (const auto code = MicImpedanceCode (mixer.GetIntValue (kPropMixerTypeId), impedance); code != -1)
                    return answer (SendToChannels (kImpedanceParameter, (uint32_t) code));

            return kMxSuccess;

        case kPropCustomIntegratedPreamp:
        case kPropCustomIntegratedPreampPower:
            if (preamp)
            {
                // Goes to the own channel only, and its result is not reported. The pause follows
                // each switch, so whatever ApplyAllToHardware sends next reaches the unit after
                // it.
                SendChannelParam (own, kCustomPreampParameter, IsCustomPreampActive() ? 1u : 0u);
                Wait (customPreampPauseMs);
            }

            return kMxSuccess;

        case kPropHiZImpedance:
            if (HasHiZ())
                if (const auto code = HiZImpedanceCode (mixer.GetIntValue (kPropMixerTypeId), hiZImpedance); code != -1)
                    return answer (SendChannelParam (own, kHiZImpedanceParameter, (uint32_t) code));

            return kMxSuccess;

        // Destination and monitor-mix flag travel in the same word, so a change of either resends
        // both.
        case kPropOutputDestination:
        case kPropDirectOutputMonitorMixEnable: return ApplyDirectOutput();

        // This is a parameter of the device, not of a channel, and its sense is inverted: 0 for an
        // active converter, 1 for an inactive one.
        case kPropSRCActive:
            if (ioType == kDigitalIOType)
                if (auto* proxy = MixerServer::GetDriverRef())
                    return answer (
                        proxy->SetDeviceParam (GetUnitHardwareId(), srcDeviceParameter, srcActive != 0 ? 0u : 1u));

            return kMxSuccess;

        default: return kNotHandled;
    }
}

// Handles what reaches the unit as bus gains: mute, fader, solo, pans, sends and bypasses. Pan
// properties first refresh the cached gain pair that SendMainMix and SendBus read.
int CMxInput::ApplyMixToUnit (CMxMixer& mixer, int propertyId)
{
    switch (propertyId)
    {
        case kPropMute:
        case kPropFaderLevel:
        {
            const auto mainMix = SendMainMix();
            const auto auxSends = SendPostFaderAuxSends();
            return mainMix != kMxSuccess ? mainMix : auxSends;
        }

        // Solo concerns the other channels too, so the mixer takes over and nothing is sent
        // directly from here.
        case kPropSolo: mixer.UpdateSoloState (this); return kMxSuccess;

        // The cached pair is refreshed even on the odd member of a stereo pair, which sends
        // nothing; its main mix is sent by its partner.
        case kPropCRPanPosition:
            mainPanGains = PanGains (mainPan);
            return stereo != 0 && (hardwareInput & 1) != 0 ? kMxSuccess
                                                           : SendBusGains (0, mainPanGains, false, faderGain);

        // The second pan belongs to the partner channel, so only the even member of a stereo pair
        // sends it.
        case kPropCRPanPosition2:
            mainPan2Gains = PanGains (mainPan2);
            return stereo != 0 && (hardwareInput & 1) == 0 ? SendBusGains (0, mainPan2Gains, true, faderGain)
                                                           : kMxSuccess;

        default: break;
    }

    // The send pans: a stereo input sends each channel to its own side at full level.
    if (const auto k = IndexOf (hpPanIds, propertyId); k >= 0)
    {
        hpPanGains[(size_t) k] = stereo != 0 ? PanPair (1.0f, 1.0f) : PanGains (hpPans[(size_t) k]);
        return SendBus (hpBuses[k]);
    }

    if (const auto aux = IndexOf (auxPanIds, propertyId); aux >= 0)
    {
        (aux == 0 ? aux1PanGains : aux2PanGains) =
            stereo != 0 ? PanPair (1.0f, 1.0f) : PanGains (aux == 0 ? aux1Pan : aux2Pan);
        return SendBus (auxBuses[aux]);
    }

    // A property is in one of the two lists at most and IndexOf is negative for a miss, so the
    // larger result is the match. A level and its bypass both end in the same resend of the bus.
    if (const auto k = juce::jmax (IndexOf (hpSendIds, propertyId), IndexOf (hpBypassIds, propertyId)); k >= 0)
        return SendBus (hpBuses[k]);

    if (const auto aux = juce::jmax (IndexOf (auxSendIds, propertyId), IndexOf (auxBypassIds, propertyId)); aux >= 0)
        return SendBus (auxBuses[aux]);

    return kNotHandled;
}

// Sends to the own channel only and does not report failures. Positions from 0 to 1 become steps
// of the knob: 0.5 of 48 steps goes out as 24.
void CMxInput::ApplyPreampControls (int propertyId)
{
    // The preamp's knobs and displays, in steps of the gain knob.
    const auto own = (uint32_t) hardwareInput;
    const auto steps = GetGainSteps();
    auto preampValue = [this] (int id) { return preampValues[(size_t) (id - firstPreampValueId)]; };

    switch (propertyId)
    {
        case kPropPreampGainDisplay:
            SendChannelParam (own, kGainDisplayParameter, (uint32_t) KnobStep (preampValue (propertyId), steps));
            break;

        case kPropGainTapered:
            SendChannelParam (own, kGainKnobParameter, (uint32_t) KnobStep (gainPosition, steps));
            break;

        case kPropPreampOutputLevelTapered:
        {
            // A negative position is sent as 255, a value of its own; KnobStep would clamp it to 0
            // and make it look like the lowest setting.
            const auto position = preampValue (propertyId);
            SendChannelParam (own, kOutputLevelKnobParameter,
                              position < 0.0f ? 255u : (uint32_t) KnobStep (position, steps));
            break;
        }

        case kPropPreampCleanOutputLevelTapered:
            SendChannelParam (own, kCleanOutputLevelKnobParameter,
                              (uint32_t) KnobStep (preampValue (propertyId), steps));
            break;

        // Rounded as it stands and not scaled by the knob's steps, unlike the positions around it.
        case kPropPreampInputMeterOffset:
            SendChannelParam (own, kMeterOffsetParameter, (uint32_t) HalfUp (preampValue (propertyId)));
            break;

        case kPropPreampOutputLevelDisplay:
            SendChannelParam (own, kOutputLevelDisplayParameter, (uint32_t) KnobStep (preampValue (propertyId), steps));
            break;

        case kPropPreampCleanOutputLevelDisplay:
            SendChannelParam (own, kCleanOutputLevelDisplayParameter,
                              (uint32_t) KnobStep (preampValue (propertyId), steps));
            break;

        // Only the low four bits are sent: 48 goes out as 0 and 54 as 6.
        case kPropPreampInputKnobSteps:
            SendChannelParam (own, kKnobStepsParameter, (uint32_t) preampKnobSteps & 15u);
            break;

        case kPropPreampSelectedParam:
            SendChannelParam (own, kSelectedParamParameter, (uint32_t) preampSelectedParam);
            break;

        default: break;
    }
}

// Sends the stored settings one by one through ApplyToHardware. With the unit offline only the
// main pans and the solo state are updated. Failures do not stop the sequence, and only a refused
// phantom power is acted on.
void CMxInput::ApplyAllToHardware()
{
    // The input type and the custom preamp switch go out before the gains that depend on them.
    ApplyToHardware (kPropLowCut);
    ApplyToHardware (kPropIOType);

    if (HasPreamp())
        for (const auto id : { kPropCustomIntegratedPreamp, kPropCustomIntegratedPreampName,
                               kPropCustomIntegratedPreampExists, kPropCustomIntegratedPreampPower })
            ApplyToHardware (id);

    if (IsCustomPreampActive())
    {
        for (const auto id :
             { kPropGainTapered, kPropPreampOutputLevelTapered, kPropPreampCleanOutputLevelTapered,
               kPropPreampInputMeterOffset, kPropPreampGainDisplay, kPropPreampOutputLevelDisplay,
               kPropPreampCleanOutputLevelDisplay, kPropPreampInputKnobSteps, kPropPreampSelectedParam })
            ApplyToHardware (id);
    }
    else
    {
        // ApplyPreampGain ignores this property while a custom preamp is active, so it is sent
        // only in this branch.
        ApplyToHardware (kPropGain);
    }

    ApplyToHardware (kPropPhaseInvert);
    ApplyToHardware (kPropImpedance);
    ApplyToHardware (kPropHiZImpedance);

    if (ioType == kMicIOType || ioType == kLineIOType)
        ApplyToHardware (kPropPad);

    // Declined phantom power is off now: the listeners learn it.
    if (ApplyToHardware (kProp48VEnable) == kMxErrRefused)
    {
        // ApplyPhantomPower has already cleared the field and sent off, so only the notification
        // remains.
        CMxValueBuffer off;
        CMxValueBuffer::PutBool (off.data(), false);
        NotifyPropertyChange (kProp48VEnable, off.data());
    }

    // Within each group the pan comes before the bypass and level, because it refreshes the cached
    // gains that their sends multiply. Both main pans precede mute and fader for the same reason.
    for (const auto id : { kPropCRPanPosition,
                           kPropCRPanPosition2,
                           kPropMute,
                           kPropFaderLevel,
                           kPropSolo,
                           kPropAux1PanPosition,
                           kPropAux1Bypass,
                           kPropAux1SendLevel,
                           kPropAux2PanPosition,
                           kPropAux2Bypass,
                           kPropAux2SendLevel,
                           kPropHP1PanPosition,
                           kPropHP1Bypass,
                           kPropHP1SendLevel,
                           kPropHP2PanPosition,
                           kPropHP2Bypass,
                           kPropHP2SendLevel,
                           kPropHP3PanPosition,
                           kPropHP3Bypass,
                           kPropHP3SendLevel,
                           kPropHP4PanPosition,
                           kPropHP4Bypass,
                           kPropHP4SendLevel,
                           kPropStereo,
                           kPropSRCActive,
                           kPropOutputDestination,
                           kPropDirectOutputMonitorMixEnable })
        ApplyToHardware (id);
}
