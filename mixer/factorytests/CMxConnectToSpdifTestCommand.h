#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "connecttospdiftest" {"path": mixer path, "input": "in1" to "in15" (odd)}: sends one input
    pair to the monitor mix, hard left and right at unity, mutes every other input, sets every aux and headphone
    send off, the gains to 0 dB and pads and preamp switches off, and mirrors the monitor mix to the digital
    output at unity. 0, or -1 (nothing set) for an input word outside the list or a mixer without a monitor
    output. */
class CMxConnectToSpdifTestCommand : public CMxFactoryTestCommand
{
public:
    CMxConnectToSpdifTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
