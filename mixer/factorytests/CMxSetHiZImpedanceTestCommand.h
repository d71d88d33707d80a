#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "sethizimpedancetest" {"path": mixer path, "value": "2.2m", "1m", "453k", "232k", "100k",
    "70k", "47k" or anything else for 22.1 kohm}: sets the Hi-Z impedance (in ohms) of the mixer's first input.
    Answers the result of that set, or -1 for a mixer without inputs. */
class CMxSetHiZImpedanceTestCommand : public CMxFactoryTestCommand
{
public:
    CMxSetHiZImpedanceTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
