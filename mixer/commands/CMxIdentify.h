#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "identify" {"path": mixer path}: blinks the identify LEDs of an online mixer's unit.
    -4 for a value that is no object, a path that names no mixer, or a mixer whose unit is offline. */
class CMxIdentify : public CMxPostCommand
{
public:
    CMxIdentify();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
