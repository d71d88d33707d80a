/*
 * Checks for a headphone output, then takes the monitor level down to the bottom and on to the
 * level picked by the posted word.
 */
#include "mixer/factorytests/CMxSetHPLevelTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxSetHPLevelTestCommand::CMxSetHPLevelTestCommand()
    : CMxFactoryTestCommand ("sethpleveltest", "value")
{
}

int CMxSetHPLevelTestCommand::executeOn (CMxMixer& mixer, const juce::String& value, const juce::var&)
{
    using Support = FactoryTestSupport;
    auto* monitor = Support::FindMonitorOutput (mixer);

    // The headphone output is only looked for; nothing is set on it.
    if (Support::FindOutputOfType (mixer, kHeadphoneIOType) == nullptr || monitor == nullptr)
        return kFailed;

    constexpr float lowest = -96.0f;
    // An empty or unknown word is not refused but ends at 0 dB, the highest of the three levels.
    const auto level = Support::WordMatches (value, "min")   ? lowest
                       : Support::WordMatches (value, "mid") ? -13.0f
                                                             : 0.0f;
    // From the lowest level to the one asked for; the second set answers.
    Support::SetFloat (*monitor, kPropCRMonitorLevel, lowest);
    return monitor->SetFloatValue (kPropCRMonitorLevel, level, 0);
}
