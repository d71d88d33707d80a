#pragma once

#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/navigation/Rack_Navigation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The first command target of a window's command manager in tests: it takes every navigation command and the
    application's quit command, performs none of them and records each one that reaches it. */
class RackCommandRecorder : public juce::ApplicationCommandTarget
{
public:
    /** Registers its commands with the manager and becomes its first target. */
    explicit RackCommandRecorder (juce::ApplicationCommandManager& manager)
    {
        manager.registerAllCommandsForTarget (this);
        manager.setFirstCommandTarget (this);
    }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        for (int id = kRackCommandFirstPage; id <= kRackCommandSnapshotFilesFocus; ++id)
            commands.add (id);

        commands.add (Rack_Navigation::quitCommand);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (juce::String (id), {}, "Navigation", 0);
    }
    bool perform (const InvocationInfo& info) override
    {
        performed.push_back (info.commandID);
        return true;
    }

    std::vector<int> performed; ///< the commands that reached the recorder, oldest first
};
