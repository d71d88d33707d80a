// The root's hardware side: how its rate, clock, delay-compensation, hold-time, MADI and unit-configuration
// settings reach the driver and every unit.

#include "mixer/objects/CMxRoot.h"

#include "device/CVexa2Info.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxValueBuffer.h"
#include "model/GlobalSettings.h"

#include <juce_events/juce_events.h>

namespace
{
// The flag bits tell a unit which kind of value one call carries. A rate code goes out with the
// top bit set, a clock code with the next one, and a plain rate in hertz (192000 at the most)
// reaches neither bit.
constexpr uint32_t kRateCodeFlag = 0x80000000u;
constexpr uint32_t kClockCodeFlag = 0x40000000u;
constexpr int32_t kInternalClockCode = 12;
constexpr uint32_t kFollowerClock = 0x40000006u;

constexpr uint32_t kClipHoldParameter = 19;
constexpr uint32_t kPeakHoldParameter = 20;
constexpr uint32_t kMADITxSmuxParameter = 51;
constexpr uint32_t kMADIRxSmuxParameter = 52;
constexpr uint32_t kMADI56Parameter = 53;

// Accepts null, so callers may pass a FindChild result straight in and use the mixer once this has
// answered true.
bool isOnline (CMxBase* mixer)
{
    return mixer != nullptr && mixer->GetBoolValue (kPropDeviceOnline);
}

// Carries rates and clock codes alike; the flag bits in the value tell them apart. Without a
// driver proxy it answers 0, which callers take as accepted, so a setting can still be stored with
// no driver there.
int32_t sendUnitClock (CMxBase* mixer, uint32_t value)
{
    auto* proxy = MixerServer::GetDriverRef();
    return proxy != nullptr ? proxy->SetDeviceSampleRate ((int64_t) CMxMixer::HardwareIdOf (mixer), value) : 0;
}

int answer (int32_t sent)
{
    return sent < 0 ? (int) kMxErrValueRejected : (int) kMxSuccess;
}
} // namespace

// Null both without a proxy and with a proxy that holds no driver, so callers test the result
// once.
CVexa2Info* CMxRoot::GetDriver()
{
    auto* proxy = MixerServer::GetDriverRef();
    return proxy != nullptr ? proxy->GetDriver() : nullptr;
}

// Sends what the members and preferences hold now, not a value handed in, so a new setting has to
// be stored before this runs.
int CMxRoot::ApplyToHardware (int propertyId)
{
    // A setting a unit refuses, and a clock source no unit can be told, answers kMxErrValueRejected, and the root
    // takes it back.
    switch (propertyId)
    {
        case kPropSampleRate: return ApplySampleRate (sampleRate);
        case kPropClockSource: return ApplyClockSource (clockSource);
        case kPropClipHold: return answer (SendToOnlineMixers (kClipHoldParameter, (uint32_t) GetClipHold(), -1));
        case kPropPeakHold: return answer (SendToOnlineMixers (kPeakHoldParameter, (uint32_t) GetPeakHold(), -1));
        // Its answer can be dropped: ApplyDelayCompensation answers success on each of its paths.
        case kPropMaxDelayComp: ApplyDelayCompensation (delayCompSamples); break;

        case kPropMixMerge:
        case kPropPTMode:
        case kPropConverterMode:
        case kPropV2Cue4Mode:
        case kPropFirstMADIChannelBlockIndex: ApplyUnitConfigToAllMixers(); break;

        // The last argument limits the parameter to mixers whose type id is 1; the hold modes
        // above pass -1 and reach every online mixer.
        case kPropMADITxSmux: return answer (SendToOnlineMixers (kMADITxSmuxParameter, madiTxSmux ? 1u : 0u, 1));
        case kPropMADIRxSmux: return answer (SendToOnlineMixers (kMADIRxSmuxParameter, madiRxSmux ? 1u : 0u, 1));
        case kPropMADI56: return answer (SendToOnlineMixers (kMADI56Parameter, madi56 ? 1u : 0u, 1));

        default: break;
    }

    return kMxSuccess;
}

// Sends a device parameter to every online mixer (of one mixer type, or of any for -1), highest index first;
// answers the first refusal, else 0.
int32_t CMxRoot::SendToOnlineMixers (uint32_t parameter, uint32_t value, int mixerTypeId)
{
    auto* proxy = MixerServer::GetDriverRef();
    int32_t result = 0;

    for (int i = GetMixerCount() - 1; i >= 0; --i)
    {
        auto* mixer = FindChild (kMixer, i);

        if (! isOnline (mixer) || (mixerTypeId >= 0 && mixer->GetIntValue (kPropMixerTypeId) != mixerTypeId))
            continue;

        // The send sits in the if's initialiser, so each unit gets the parameter even after one
        // has refused it; the condition only decides whether its answer is kept. Answers of 0, -5
        // and 0 therefore end as -5.
        if (proxy != nullptr)
            if (const auto sent = proxy->SetDeviceParam ((int64_t) CMxMixer::HardwareIdOf (mixer), parameter, value);
                result >= 0)
                result = sent;
    }

    return result;
}

void CMxRoot::ApplyUnitConfigToAllMixers()
{
    for (int i = GetMixerCount() - 1; i >= 0; --i)
        if (auto* mixer = GetMixer (i))
            mixer->ApplyUnitConfig();
}

// Each call needs its matching resume: ApplySampleRateToDriver resumes mixer by mixer,
// ApplyDelayCompensation through ResumeAllPlugins.
void CMxRoot::SuspendAllPlugins()
{
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = GetMixer (i))
            mixer->SuspendPlugins();
}

void CMxRoot::ResumeAllPlugins()
{
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = GetMixer (i))
            mixer->ResumePlugins();
}

//==============================================================================
bool CMxRoot::IsSampleRateSupported (int32_t rate)
{
    // The two high rates have to stay last: without the preference, or without a settings object,
    // only the first four entries are searched.
    constexpr int32_t rates[] = { 44100, 48000, 88200, 96000, 176400, 192000 };
    const auto* prefs = GlobalSettings::getInstanceWithoutCreating();
    const int count = prefs != nullptr && prefs->GetAllowHighSampleRates() ? 6 : 4;

    for (int i = 0; i < count; ++i)
        if (rates[i] == rate)
            return true;

    return false;
}

int32_t CMxRoot::GetSampleRateCode (int32_t rate)
{
    if (! IsSampleRateSupported (rate))
        return -1;

    // The list's keys are rates in kilohertz as text and its values the codes. A key reading 44.1
    // becomes 44100 and matches that rate.
    for (int i = 0; i < sampleRateList.size(); ++i)
        if ((int32_t) (sampleRateList.getAllKeys()[i].getDoubleValue() * 1000.0) == rate)
            return sampleRateList.getAllValues()[i].getIntValue();

    return -1;
}

juce::String CMxRoot::GetSampleRateName (int32_t code)
{
    for (int i = 0; i < sampleRateList.size(); ++i)
        if (sampleRateList.getAllValues()[i].getIntValue() == code)
            return sampleRateList.getAllKeys()[i];

    return {};
}

void CMxRoot::StoreSampleRate (int32_t rate)
{
    sampleRate = rate;
    GlobalSettings::getInstance()->SetSampleRate (rate);

    if (GetBus().IsRateReadOnly())
        (void) SetBoolValue (kPropSampleRateListChanged, true, 0);

    // A high rate halves the MADI channels: the first channel block moves back to the start.
    auto* first = FindChild (kMixer, 0);

    // Only the mixer at index 0 is looked at. At 96000 a block index of 2 goes back to 0 while an
    // index of 1 stays; at 48000 and below nothing moves.
    if (rate > 48000 && first != nullptr && first->GetIntValue (kPropMixerTypeId) == kMixerTypeM64
        && GetIntValue (kPropFirstMADIChannelBlockIndex) >= 2)
        (void) SetIntValue (kPropFirstMADIChannelBlockIndex, 0, 0);
}

int CMxRoot::ApplySampleRate (int32_t rate)
{
    if (! IsSampleRateSupported (rate))
        return kMxErrValueRejected;

    // The units switch by the rate's code; the high rates (176400, 192000) have none and are sent in hertz.
    const auto code = GetSampleRateCode (rate);
    // A rate with code 3 goes out as 0x80000003, while 192000, for which the lookup answers -1,
    // goes out as the plain number.
    const auto unitValue = code != -1 ? kRateCodeFlag | (uint32_t) code : (uint32_t) rate;
    int32_t sent = 0;

    // Each online unit is sent the value whatever the ones before it answered; sent keeps the
    // first negative answer.
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = FindChild (kMixer, i); isOnline (mixer))
            if (const auto unitSent = sendUnitClock (mixer, unitValue); sent >= 0)
                sent = unitSent;

    // A unit that refuses the rate leaves the driver at the rate it has.
    if (sent < 0)
        return kMxErrValueRejected;

    // The units need a moment to switch before the driver follows.
    Wait (80);

    // The store has to come first: ApplySampleRateToDriver compares the stored rate with the last
    // applied one and hands the stored rate to the driver. Its answer is not passed on, so sending
    // an unchanged rate again, as ApplySettingsToMixer does, still counts as success.
    StoreSampleRate (rate);
    ApplySampleRateToDriver (rate);
    return kMxSuccess;
}

int CMxRoot::ApplySampleRateToDriver (int32_t rate)
{
    // The second test looks at the stored rate, not at the argument, so a caller must have stored
    // the new rate already.
    if (! IsSampleRateSupported (rate) || sampleRate == lastAppliedSampleRate)
        return kMxErrValueRejected;

    lastAppliedSampleRate = sampleRate;
    SuspendAllPlugins();

    // Only the rate changes here; the driver is given back the buffer size it reports itself.
    if (auto* driver = GetDriver())
        driver->SetSampleRate ((uint32_t) sampleRate, driver->GetBufferSize());

    // This second round sends the rate in hertz, without the code flag, after the driver has
    // changed. The answers are not looked at.
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = FindChild (kMixer, i); isOnline (mixer))
            sendUnitClock (mixer, (uint32_t) rate);

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
    {
        if (auto* mixer = GetMixer (i))
        {
            // The channels take the new rate while the plug-ins of their mixer are still
            // suspended.
            mixer->SetChannelSampleRate (rate);
            mixer->ResumePlugins();
        }
    }

    CMxValueBuffer buffer;
    CMxValueBuffer::PutInt (buffer.data(), sampleRate);
    NotifyPropertyChange (kPropSampleRate, buffer.data());
    return kMxSuccess;
}

int CMxRoot::ApplyClockSource (int32_t value)
{
    // The table lookup comes before any sending, so an unknown clock source reaches no unit.
    const auto code = ClockSourceToHwCode (value);

    if (code < 0)
        return kMxErrValueRejected;

    int32_t sent = 0;

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
    {
        auto* mixer = FindChild (kMixer, i);

        if (! isOnline (mixer))
            continue;

        // On its internal clock the first unit is the clock master; the others follow it.
        const bool follower = code == kInternalClockCode && mixer->GetIntValue (kPropMultiUnitOrder) != 0;

        // With code 12 the unit of order 0 gets 0x4000000C and the others get 0x40000006. With any
        // other code every online unit gets the same word.
        if (const auto unitSent = sendUnitClock (mixer, follower ? kFollowerClock : (kClockCodeFlag | (uint32_t) code));
            sent >= 0)
            sent = unitSent;
    }

    if (sent < 0)
        return kMxErrValueRejected;

    // Stored before the notice because NotifyClockSource tells listeners the stored value.
    SetClockSourceDirect (value);
    return NotifyClockSource (value);
}

int32_t CMxRoot::GetDelayCompSamples (int32_t mode)
{
    auto& prefs = *GlobalSettings::getInstance();

    switch (mode)
    {
        case 0: return 0;
        case 2: return prefs.GetDelayCompMediumSamples();
        case 3: return prefs.GetDelayCompLongSamples();
        // Mode 1 and any value outside 0 to 3 take the short setting.
        default: return prefs.GetDelayCompShortSamples();
    }
}

// Touches no hardware; ApplyToHardware sends the samples worked out here when kPropMaxDelayComp is
// applied.
void CMxRoot::SetMaxDelayComp (int32_t mode)
{
    maxDelayComp = mode;
    delayCompSamples = GetDelayCompSamples (mode);
    GlobalSettings::getInstance()->SetMaxDelayComp (mode);
}

int CMxRoot::ApplyDelayCompensation (int32_t samples)
{
    auto* driver = GetDriver();

    // A missing or closed driver counts as success: the samples stay stored in the root, and
    // ApplySettingsToMixer sends them again when a unit comes online.
    if (driver == nullptr || ! driver->IsOpen (false))
        return kMxSuccess;

    SuspendAllPlugins();
    driver->SetDelayCompensation ((uint32_t) samples);
    ResumeAllPlugins();
    return kMxSuccess;
}

void CMxRoot::ApplySettingsToMixer (uint64_t hardwareId)
{
    auto* mixer = FindMixerByHwID (hardwareId);

    if (mixer != nullptr)
        mixer->SuspendPlugins();

    // Sent directly rather than through ApplyDelayCompensation, so only the plug-ins of this mixer
    // pause and not those of every mixer.
    if (auto* driver = GetDriver())
        driver->SetDelayCompensation ((uint32_t) delayCompSamples);

    if (mixer != nullptr)
        mixer->ResumePlugins();

    // From here on the settings go to every online unit again, not just to the new one, and the
    // rate brings its 80 ms wait with it.
    ApplySampleRate (sampleRate);
    ApplyClockSource (clockSource);

    // kPropMixMerge stands for the whole unit configuration: PT mode, converter mode, fourth-cue
    // mode and the first MADI block all lead to the same ApplyUnitConfigToAllMixers call, so one
    // of them is enough.
    for (const auto propertyId :
         { kPropMixMerge, kPropMADITxSmux, kPropMADIRxSmux, kPropMADI56, kPropClipHold, kPropPeakHold })
        ApplyToHardware (propertyId);
}
