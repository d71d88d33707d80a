#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "ledtest" {"path": mixer path, "mode": LED mode}: stops a running identify sequence and
    sends one LED mode to the mixer's unit, online or not. -1 for a value that is no object or a path that names
    no object; 0 (nothing sent) for an object that is not a mixer. */
class CMxLEDTestCommand : public CMxPostCommand
{
public:
    CMxLEDTestCommand();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
