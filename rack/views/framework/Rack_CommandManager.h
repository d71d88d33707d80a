#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The command manager of one rack window; every command of the window goes through it. */
class Rack_CommandManager : public juce::ApplicationCommandManager
{
public:
    /** Invokes a command through the manager: posted when asynchronously is true, at once otherwise. */
    static void InvokeCommand (juce::ApplicationCommandManager& manager, int commandID, bool asynchronously);
};
