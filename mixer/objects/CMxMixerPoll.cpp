// The mixer's 20 ms poll of its unit: the front panel's switches and knobs, the monitor level and mute, the clock
// lock, the custom preamps' knob steps, the meters and the temperature. Values that come from the unit are set
// with the hardware path switched off, so they are not sent back.

#include "device/CVexa2Info.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxInputEncoding.h"
#include "mixer/objects/CMxInputTables.h"
#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerClock.h"
#include "mixer/devices/MixerServerDevices.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>

namespace
{
constexpr int statusWordCount = 32;

// The I/O type of the monitor (control-room) output.
constexpr int monitorIOType = 6;

// Status words of the unit.
enum StatusWord
{
    kSwitchesWord = 0,
    kMonitorWord = 2,
    kGainsWord = 3,
    kTemperatureWord = 14,
    kMonitorMeterWord = 15,
    kFirstAuxMeterWord = 16,
    kSecondAuxMeterWord = 17,
    kPreampGainStepWord = 23,
    kPreampOutputStepWord = 24,
    kPreampCleanOutputStepWord = 25,
    kSelectedParamWord = 29
};

// Bits of the monitor word.
constexpr uint32_t monitorMuteBit = 1u << 16;
constexpr uint32_t monitorLevelMask = 0xFFu;
constexpr uint32_t clockLockedBit = 1u << 31;

// Bits of the gains word: the channel selected on the front panel, and a bit that changes by itself.
constexpr int selectedChannelShift = 24;
constexpr uint32_t ignoredGainsBit = 1u << 10;

// A custom preamp knob without a step to report.
constexpr uint32_t noPreampStep = 254;

// The status word that holds the meter of a hardware input (an even input in its upper half, an odd one in its
// lower half) on every unit but the 64-channel MADI ones.
int inputMeterWord (int hardwareInput)
{
    constexpr int words[16] = { 5, 6, 7, 8, 13, 10, 9, 10, 13, 14, 11, 12, 19, 20, 21, 22 };
    return hardwareInput >= 32 ? 21 : words[juce::jlimit (0, 15, hardwareInput / 2)];
}

// The raw meter word of a MADI input position and of its raw-input pair.
uint32_t madiMeterWord (const uint32_t* status, int position)
{
    return position < 16 ? status[5 + position / 2] : 0;
}

uint32_t madiRawMeterWord (const uint32_t* status, int position)
{
    constexpr int words[8] = { 13, 15, 16, 17, 19, 20, 21, 22 };
    return position >= 0 && position < 16 ? status[words[position / 2]] : 0;
}

// The 6-bit gain code of a preamp channel: channels 0, 1 and 3 in their own six bits, channel 2 in the top bits.
uint32_t gainCodeOf (uint32_t word, int hardwareInput)
{
    return (word >> (hardwareInput == 2 ? 26 : 6 * hardwareInput)) & 0x3Fu;
}

float gainOfCode (uint32_t code)
{
    if (code == 0)
        return 0.0f;

    return code <= 56 ? (float) code + 9.0f : 65.0f;
}

float monitorLevelOfCode (uint32_t code)
{
    return (float) (255 - (int) code) * -0.5f + 31.5f;
}

// A 12-bit meter value as a level in dB, and whether it is at full scale.
std::pair<float, bool> twelveBitLevel (uint32_t value)
{
    if (value == 0)
        return { CMxMeter::kFloor, false };

    return { 20.0f * std::log10 ((float) value / 4095.0f), value == 0xFFFu };
}

void feedMeter (CMxMeter* meter, const CMxMeter::Tick& tick, bool clip, float decibels)
{
    if (meter != nullptr)
        meter->Feed (tick, clip, decibels);
}

// Feeds an aux bus's two meters, adding its fader level while the unit meters after the faders.
void updateAuxBusMeters (const MixerPollPlan::Channel& auxBus, const CMxMeter::Tick& tick, bool clipLeft,
                         bool clipRight, float left, float right, bool postFader)
{
    if (postFader)
    {
        const auto fader = auxBus.object->GetFloatValue (kPropFaderLevel);
        left += fader;
        right += fader;
    }

    feedMeter (auxBus.meters[0], tick, clipLeft, left);
    feedMeter (auxBus.meters[1], tick, clipRight, right);
}

// The first output of the monitor's I/O type, with its meters.
const MixerPollPlan::Channel* monitorOf (const MixerPollPlan& plan)
{
    for (const auto& output : plan.outputs)
        if (output.object->GetIntValue (kPropIOType) == monitorIOType)
            return &output;

    return nullptr;
}

// Runs a set that comes from the unit without sending it back: a custom preamp's input marks the one property,
// any other object has its whole hardware path suspended. Like every reading of the unit, a value the model
// refuses leaves it as it was.
template <typename Set>
void setFromHardware (CMxBase& object, bool markProperty, int propertyId, Set&& set)
{
    if (markProperty)
    {
        object.MarkPropertyFromHardware (propertyId, true);
        set();
        object.MarkPropertyFromHardware (propertyId, false);
        return;
    }

    const auto suspended = object.GetHardwareApplySuspended();
    object.SetHardwareApplySuspended (1);
    set();
    object.SetHardwareApplySuspended (suspended);
}
} // namespace

//==============================================================================
std::pair<float, float> CMxMixer::MeterWordToDb (uint32_t word)
{
    using CMxInputEncoding::LinearToDecibels;
    return { LinearToDecibels ((float) (word >> 16) / 65535.0f),
             LinearToDecibels ((float) (word & 0xFFFFu) / 65535.0f) };
}

const std::vector<CMxInput*>& CMxMixer::GetFrontPanelChannels()
{
    // The front panel serves the first preamp channels: four on a Talvern, two on a Pellorin, none elsewhere.
    const size_t limit = mixerTypeId == kMixerTypePellorin ? 2 : (mixerTypeId == kMixerTypeTalvern ? 4 : 0);
    frontPanelChannels.clear();

    for (auto* input : pollPlan.inputs)
    {
        if (frontPanelChannels.size() >= limit)
            break;

        if (input != nullptr && input->HasPreamp (mixerTypeId))
            frontPanelChannels.push_back (input);
    }

    return frontPanelChannels;
}

void CMxMixer::Update (int timerId)
{
    if (timerId != 0)
        return;

    pollPlan.Follow (*this);

    if (auto* root = pollPlan.root; root != nullptr && root->GetIntValue (kPropMixerState) == kMixerStateRunning)
    {
        if (IsOnline())
            PollOnlineUnit (*root);
        else
            PollOfflineUnit (*root);
    }

    // The channels' chains run on every tick; what the poll set may have changed the tree.
    pollPlan.Follow (*this);

    for (auto* chain : pollPlan.chains)
        chain->ProcessPlugins();
}

void CMxMixer::PollOnlineUnit (CMxRoot& root)
{
    auto* proxy = MixerServer::GetDriverRef();
    auto* driver = proxy != nullptr ? proxy->GetDriver() : nullptr;
    uint32_t block[statusWordCount] = {};

    if (driver == nullptr || driver->GetDeviceStatus (hardwareId, statusWordCount, 0, block) < 0)
        return;

    UpdateMeters (block);

    const auto& channels = GetFrontPanelChannels();

    if (firstPoll != 0)
    {
        firstPoll = 0;

        for (const auto word : { kSwitchesWord, kMonitorWord, kGainsWord })
            status[(size_t) word] = block[word];

        if (mixerTypeId != kMixerTypeTalvern && mixerTypeId != kMixerTypePellorin)
            return;

        for (auto* input : channels)
        {
            const auto h = input->GetHardwareInput();
            const bool custom = input->IsCustomPreampActive();
            const bool selected = (int) ((block[kGainsWord] >> selectedChannelShift) & 3u) == h;

            setFromHardware (*input, custom, kPropSelectedOnFrontPanel,
                             [&] { (void) input->SetBoolValue (kPropSelectedOnFrontPanel, selected, 0); });

            if (input->HasHiZ())
                setFromHardware (
                    *input, custom, kPropHiZ,
                    [&] { (void) input->SetBoolValue (kPropHiZ, ((block[kSwitchesWord] >> (24 + h)) & 1u) != 0, 0); });
        }

        return;
    }

    if (block[kSwitchesWord] != status[kSwitchesWord])
        PollFrontPanelSwitches (channels, block[kSwitchesWord]);

    if (block[kMonitorWord] != status[kMonitorWord])
        PollMonitorOutput (block[kMonitorWord]);

    if (GetMultiUnitOrder() == 0)
        (void) root.SetBoolValue (kPropClockLocked, (block[kMonitorWord] & clockLockedBit) != 0, 0);

    if (((block[kGainsWord] ^ status[kGainsWord]) & ~ignoredGainsBit) != 0)
        PollPreampGains (channels, block[kGainsWord]);

    PollCustomPreampSteps (channels, block);
}

void CMxMixer::PollFrontPanelSwitches (const std::vector<CMxInput*>& channels, uint32_t word)
{
    const auto changed = status[kSwitchesWord] ^ word;
    status[kSwitchesWord] = word;

    for (auto* input : channels)
    {
        const auto h = input->GetHardwareInput();
        const bool custom = input->IsCustomPreampActive();
        const auto suspended = input->GetHardwareApplySuspended();

        if (! custom)
            input->SetHardwareApplySuspended (1);

        auto follow = [&] (int propertyId, int bit)
        {
            if (((changed >> bit) & 1u) == 0)
                return;

            const bool on = ((word >> bit) & 1u) != 0;

            if (custom)
                input->MarkPropertyFromHardware (propertyId, true);

            if (propertyId == kPropIOType)
            {
                (void) input->SetIntValue (kPropIOType, on ? 1 : 0, 0);
            }
            else if (propertyId == kPropStereo && ! custom)
            {
                // The link on the front panel reaches the unit's mix through the usual stereo edit.
                input->SetHardwareApplySuspended (0);
                (void) input->SetBoolValue (kPropStereo, on, 0);
                input->SetHardwareApplySuspended (1);
            }
            else
            {
                (void) input->SetBoolValue (propertyId, on, 0);
            }

            if (custom)
                input->MarkPropertyFromHardware (propertyId, false);
        };

        const int first = 6 * h;
        follow (kPropIOType, first);
        follow (kPropStereo, first + 2);
        follow (kPropPad, first + 1);
        follow (kProp48VEnable, first + 3);
        follow (kPropLowCut, first + 4);
        follow (kPropPhaseInvert, first + 5);

        if (h == 0 || h == 1)
            follow (kPropHiZ, 24 + h);

        input->SetHardwareApplySuspended (suspended);
    }
}

void CMxMixer::PollMonitorOutput (uint32_t word)
{
    const auto changed = status[kMonitorWord] ^ word;
    status[kMonitorWord] = word;

    const auto* channel = monitorOf (pollPlan);

    if (channel == nullptr)
        return;

    auto* monitor = channel->object;

    setFromHardware (*monitor, false, kNoProperty,
                     [&]
                     {
                         if ((changed & monitorMuteBit) != 0)
                             (void) monitor->SetBoolValue (kPropMute, (word & monitorMuteBit) != 0, 0);

                         if ((changed & monitorLevelMask) != 0)
                             (void) monitor->SetFloatValue (kPropCRMonitorLevel,
                                                            monitorLevelOfCode (word & monitorLevelMask), 0);
                     });
}

void CMxMixer::PollPreampGains (const std::vector<CMxInput*>& channels, uint32_t word)
{
    const auto changed = status[kGainsWord] ^ word;
    status[kGainsWord] = word;

    for (auto* input : channels)
    {
        const auto h = input->GetHardwareInput();
        const bool custom = input->IsCustomPreampActive();

        setFromHardware (*input, false, kNoProperty,
                         [&]
                         {
                             // A custom preamp's gain is its own knob, reported by its steps.
                             if (! custom && gainCodeOf (changed, h) != 0)
                                 (void) input->SetFloatValue (kPropGain, gainOfCode (gainCodeOf (word, h)), 0);

                             if (((changed >> selectedChannelShift) & 3u) != 0)
                                 (void) input->SetBoolValue (kPropSelectedOnFrontPanel,
                                                             (int) ((word >> selectedChannelShift) & 3u) == h, 0);
                         });
    }
}

void CMxMixer::PollCustomPreampSteps (const std::vector<CMxInput*>& channels, const uint32_t* block)
{
    const std::pair<int, int> stepWords[] = { { kPreampGainStepWord, kPropGainTapered },
                                              { kPreampOutputStepWord, kPropPreampOutputLevelTapered },
                                              { kPreampCleanOutputStepWord, kPropPreampCleanOutputLevelTapered } };

    for (const auto& [index, propertyId] : stepWords)
    {
        if (block[index] == status[(size_t) index])
            continue;

        const auto changed = status[(size_t) index] ^ block[index];
        status[(size_t) index] = block[index];

        for (auto* input : channels)
        {
            const auto shift = 8 * input->GetHardwareInput();
            const auto step = (block[index] >> shift) & 0xFFu;

            if (! input->IsCustomPreampActive() || ((changed >> shift) & 0xFFu) == 0 || step == noPreampStep)
                continue;

            // The unit counts the knob in the steps of the gain knob, as it is sent them.
            const auto id = propertyId;
            setFromHardware (*input, true, id,
                             [&] { (void) input->SetFloatValue (id, input->GainStepToPosition ((int) step), 0); });
        }
    }

    if (block[kSelectedParamWord] == status[kSelectedParamWord])
        return;

    const auto changed = status[kSelectedParamWord] ^ block[kSelectedParamWord];
    status[kSelectedParamWord] = block[kSelectedParamWord];

    for (auto* input : channels)
    {
        const auto shift = 16 + 2 * input->GetHardwareInput();

        if (((changed >> shift) & 3u) == 0)
            continue;

        setFromHardware (*input, true, kPropPreampSelectedParam,
                         [&] {
                             (void) input->SetIntValue (kPropPreampSelectedParam,
                                                        (int32_t) ((block[kSelectedParamWord] >> shift) & 3u), 0);
                         });
    }
}

//==============================================================================
void CMxMixer::UpdateMeters (const uint32_t* block)
{
    pollPlan.Follow (*this);
    auto* root = pollPlan.root;
    const auto tick =
        CMxMeter::Tick::Of (MixerClock::GetTickMilliseconds(),
                            CMxMeter::GetHoldTimeMs (root != nullptr ? root->GetIntValue (kPropPeakHold) : 0),
                            CMxMeter::GetHoldTimeMs (root != nullptr ? root->GetIntValue (kPropClipHold) : 0));
    const auto feed = CMxInput::MeterFeed::Of (*this, tick);
    const auto& inputs = pollPlan.inputs;

    if (mixerTypeId == kMixerTypeM64)
    {
        // A MADI input pair shares a word of processed levels and a word of raw levels; a stereo input takes both
        // halves, a mono pair one half each.
        for (size_t i = 0; i < inputs.size(); i += 2)
        {
            auto* input = inputs[i];

            if (input == nullptr)
                continue;

            CMxMeter* meters[4] = { input->GetMeter (0), input->GetMeter (1), input->GetMeter (2),
                                    input->GetMeter (3) };

            input->ForgetRestingMeters();

            if (! input->IsStereo())
            {
                if (auto* next = i + 1 < inputs.size() ? inputs[i + 1] : nullptr)
                {
                    next->ForgetRestingMeters();
                    meters[1] = next->GetMeter (0);
                    meters[3] = next->GetMeter (2);
                }
            }

            const auto [processedLeft, processedRight] = MeterWordToDb (madiMeterWord (block, (int) i));
            const auto [rawLeft, rawRight] = MeterWordToDb (madiRawMeterWord (block, (int) i));
            feedMeter (meters[2], tick, rawLeft >= CMxInputTables::overThreshold, rawLeft);
            feedMeter (meters[3], tick, rawRight >= CMxInputTables::overThreshold, rawRight);
            feedMeter (meters[0], tick, processedLeft >= CMxInputTables::overThreshold, processedLeft);
            feedMeter (meters[1], tick, processedRight >= CMxInputTables::overThreshold, processedRight);
        }
    }
    else
    {
        // Each input's stereo partner is the first input on the neighbouring hardware input; one pass finds them
        // all instead of a search per input.
        std::array<CMxInput*, 64> firstOnHardwareInput {};

        for (auto* input : inputs)
        {
            if (input == nullptr)
                continue;

            if (const auto h = input->GetHardwareInput();
                juce::isPositiveAndBelow (h, (int) firstOnHardwareInput.size())
                && firstOnHardwareInput[(size_t) h] == nullptr)
                firstOnHardwareInput[(size_t) h] = input;
        }

        for (auto* input : inputs)
        {
            if (input == nullptr)
                continue;

            const auto h = input->GetHardwareInput();
            bool isRight = (h & 1) != 0;
            auto* partner = juce::isPositiveAndBelow (h, (int) firstOnHardwareInput.size())
                                ? firstOnHardwareInput[(size_t) (h ^ 1)]
                                : input->FindStereoPartner (isRight);

            // The left member of a linked pair meters both channels.
            if (isRight && partner != nullptr && partner->IsStereo())
                continue;

            const auto word = block[inputMeterWord (h)];
            const auto upper = (float) (word >> 16) / 65535.0f;
            const auto lower = (float) (word & 0xFFFFu) / 65535.0f;

            if (input->IsStereo())
                input->UpdateMetersStereo (feed, upper, lower);
            else
                input->UpdateMetersMono (feed, (h & 1) == 0 ? upper : lower);
        }

        if (const auto* monitor = monitorOf (pollPlan))
        {
            const auto [levelA, clipA] = twelveBitLevel (block[kMonitorMeterWord] >> 16);
            const auto [levelB, clipB] = twelveBitLevel (block[kMonitorMeterWord] & 0xFFFu);
            feedMeter (monitor->meters[0], tick, clipA, levelA);
            feedMeter (monitor->meters[1], tick, clipB, levelB);
        }

        for (const auto& auxBus : pollPlan.auxBuses)
        {
            const auto word =
                block[auxBus.object->GetIntValue (kPropFWSynchIn) == 16 ? kFirstAuxMeterWord : kSecondAuxMeterWord];
            const auto [left, clipLeft] = twelveBitLevel (word >> 16);
            const auto [right, clipRight] = twelveBitLevel (word & 0xFFFu);
            updateAuxBusMeters (auxBus, tick, clipLeft, clipRight, left, right, postFaderMetering != 0);
        }
    }

    // The set pipeline drops an unchanged temperature, which changes seldom: it is not asked to.
    if (const auto degrees = (float) ((block[kTemperatureWord] >> 8) & 0xFFu); degrees != temperature)
        (void) SetFloatValue (kPropTemperature, degrees, 0);
}

void CMxMixer::PollOfflineUnit (CMxRoot& root)
{
    // Without a unit every meter is fed silence and falls by its ballistics.
    const auto tick = CMxMeter::Tick::Of (MixerClock::GetTickMilliseconds(),
                                          CMxMeter::GetHoldTimeMs (root.GetIntValue (kPropPeakHold)),
                                          CMxMeter::GetHoldTimeMs (root.GetIntValue (kPropClipHold)));
    const auto feed = CMxInput::MeterFeed::Of (*this, tick);

    for (auto* input : pollPlan.inputs)
    {
        if (input == nullptr)
            continue;

        if (input->IsStereo())
            input->UpdateMetersStereo (feed, CMxMeter::kFloor, CMxMeter::kFloor);
        else
            input->UpdateMetersMono (feed, CMxMeter::kFloor);
    }

    if (const auto* monitor = monitorOf (pollPlan))
    {
        feedMeter (monitor->meters[0], tick, false, CMxMeter::kFloor);
        feedMeter (monitor->meters[1], tick, false, CMxMeter::kFloor);
    }

    for (const auto& auxBus : pollPlan.auxBuses)
        updateAuxBusMeters (auxBus, tick, false, false, CMxMeter::kFloor, CMxMeter::kFloor, postFaderMetering != 0);
}
