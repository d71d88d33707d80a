#pragma once

#include "model/CMxPostCommand.h"

#include <functional>
#include <memory>
#include <vector>

/** The posted commands a root accepts: the commands of this section (presets, inserts, channels, snapshots,
    units, sessions) and those of further makers, such as the factory tests.

    The engine's services hold the command maker (EngineServices::commandMaker); every root built while they are
    installed gets a new handler of each command. Message thread only.
*/
class PostedCommandRegistry
{
public:
    /** New handlers of a set of posted commands. */
    using Commands = std::vector<std::unique_ptr<CMxPostCommand>>;

    /** Makes new handlers of a set of posted commands. */
    using Maker = Commands (*)();

    /** New handlers of this section's commands. */
    static Commands MakeCommands();

    /** A new handler of each command class given, in that order. */
    template <typename... Command>
    static Commands Make()
    {
        Commands commands;
        (commands.push_back (std::make_unique<Command>()), ...);
        return commands;
    }

    /** What makes a root accept this section's commands and those of the further makers: the engine services'
        commandMaker. */
    static std::function<Commands()> MakeCommandMaker (std::vector<Maker> furtherMakers);
};
