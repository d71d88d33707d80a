#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "connectfromspdiftest" {"path": mixer path, "output": "out1", "out3", "out5", "out7", "CR",
    "HP1" or "HP2"}: sends the digital input to one output and mutes every other input. A line pair is reached
    through aux 1 and the first aux bus, whose destination becomes the pair's output code; the headphone outputs
    then take the aux mix and the line outputs go to +4 dBu. 0, or -1 (nothing set) for an output word outside
    the list or a mixer without the aux bus or monitor output the route needs. */
class CMxConnectFromSpdifTestCommand : public CMxFactoryTestCommand
{
public:
    CMxConnectFromSpdifTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
