#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "sethizonofftest" {"path": mixer path, "value": "true" or anything else}: switches the Hi-Z
    jack on or off on every analog input of the mixer (I/O type 0 or 1; inputs without the jack keep their
    state). 0, or -1 for a mixer without inputs. */
class CMxSetHiZOnOffTestCommand : public CMxFactoryTestCommand
{
public:
    CMxSetHiZOnOffTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
