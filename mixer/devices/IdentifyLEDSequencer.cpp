/*
 * Plays a timed series of LED modes on one unit without blocking. Start arms the sequence, and
 * each call of Step sends at most one mode once the previous one has lasted long enough, so Step
 * must be called repeatedly. A negative stepIndex means idle.
 */
#include "mixer/devices/IdentifyLEDSequencer.h"

#include "device/CVexa2Info.h"
#include "mixer/devices/MixerClock.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

namespace
{
struct SequenceStep
{
    int32_t mode;
    int32_t milliseconds; // 0 marks the end
};

constexpr SequenceStep identifySequence[] = { { 3, 250 }, { 1, 125 }, { 2, 250 }, { 1, 125 }, { 3, 250 },
                                              { 1, 125 }, { 2, 250 }, { 1, 1 },   { 0, 1 },   { 0, 0 } };
} // namespace

void IdentifyLEDSequencer::Start (uint64_t hardwareId)
{
    // An id of another kind leaves a sequence already running untouched.
    if (MixerServer::ClassifyHwId (hardwareId) != kHwIdUnit)
        return;

    stepIndex = 0;
    unit = hardwareId;
    // Step waits for more than this many milliseconds, so the first mode goes out about 2 ms after
    // Start.
    duration = 1;
    stepStart = MixerClock::GetMillisecondCounter();
}

void IdentifyLEDSequencer::Step()
{
    if (stepIndex < 0)
        return;

    const auto now = (uint64_t) MixerClock::GetMillisecondCounter();

    if ((int64_t) now - (int64_t) stepStart <= (int64_t) duration)
        return;

    const auto& step = identifySequence[stepIndex];
    duration = step.milliseconds;

    if (duration != 0)
    {
        SendMode (unit, step.mode);
        stepStart = now;
        ++stepIndex;
        return;
    }

    // The end marker sends nothing; the mode 0 entry before it was the last one sent.
    stepIndex = -1;
    unit = 0;
    stepStart = 0;
}

void IdentifyLEDSequencer::SetLEDMode (uint64_t hardwareId, int32_t mode)
{
    // Ends a running sequence first, as its next step would replace the mode set here.
    stepIndex = -1;
    SendMode (hardwareId, mode);
}

int32_t IdentifyLEDSequencer::SendMode (uint64_t hardwareId, int32_t mode)
{
    return info != nullptr ? info->SetDeviceParam (hardwareId, kLEDModeParameter, (uint32_t) mode)
                           : CVexa2Info::noDriver;
}
