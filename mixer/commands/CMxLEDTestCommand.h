#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "ledtest" {"path": mixer path, "mode": LED mode}: stops a running identify sequence and
    sends one LED mode to the mixer's unit, online or not. -1, with nothing sent, for a value that is no object and
    for a path that names no mixer (the root, a channel or no object at all); the reason is reported. */
class CMxLEDTestCommand : public CMxPostCommand
{
public:
    CMxLEDTestCommand();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
