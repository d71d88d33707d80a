#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "sethpleveltest" {"path": mixer path, "value": "min", "mid" or anything else for the
    maximum}: sets the listening level of a unit with headphone outputs to -96, -13 or 0 dB, going through
    -96 dB first. The level is the unit's monitor level, which the mixer's monitor output holds; headphone
    outputs have no level of their own. Answers the result of the last set, or -1 for a mixer without a
    headphone output or without a monitor output. */
class CMxSetHPLevelTestCommand : public CMxFactoryTestCommand
{
public:
    CMxSetHPLevelTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
