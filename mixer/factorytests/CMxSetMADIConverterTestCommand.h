#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "setmadiconvertertest" {"path": mixer path, "value": "0" to "3"}: sets the MADI converter
    mode that the mixer's unit configuration follows; any other value selects mode 0. The mode is kept by the
    root (kPropConverterMode), which sends it to every online unit. Answers the result of that set, or -1 for a
    path that names no mixer or a mixer outside the tree. */
class CMxSetMADIConverterTestCommand : public CMxFactoryTestCommand
{
public:
    CMxSetMADIConverterTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
