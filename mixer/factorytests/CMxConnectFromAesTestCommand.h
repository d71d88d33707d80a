#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "connectfromaestest" {"path": mixer path, "output": "out1" to "out15" (odd), "CR", "HP1" or
    "HP2"}: sends the digital (AES/EBU) input to one output and mutes every other input. A line pair is reached
    through the first headphone (cue) mix: the cue output on hardware output 2 and the mixer's first output take
    the pair's output code as destination. 0, or -1 (nothing set) for an output word outside the list or a mixer
    without the output, aux bus or monitor output the route needs. */
class CMxConnectFromAesTestCommand : public CMxFactoryTestCommand
{
public:
    CMxConnectFromAesTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
