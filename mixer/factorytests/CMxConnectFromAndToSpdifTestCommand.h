#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

/** The posted command "connectfromandtospdiftest" {"path": mixer path, "input": "adat1", "adat3", "adat5" or
    "adat7"}: sends the digital input through aux 1 and the first aux bus to the ADAT output pair of the same
    number, and the ADAT input pair to the monitor mix, which is mirrored to the digital output at unity. Every
    other input is muted. 0; -1 (nothing set) for a value that holds no object, a path that names no mixer, an
    input word outside the list or a mixer without the first aux bus or the monitor output. */
class CMxConnectFromAndToSpdifTestCommand : public CMxFactoryTestCommand
{
public:
    CMxConnectFromAndToSpdifTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) override;
};
