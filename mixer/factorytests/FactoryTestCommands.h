#pragma once

#include "mixer/commands/PostedCommandRegistry.h"

/** The posted factory tests, which the engine installs with the command registry. */
class FactoryTestCommands
{
public:
    /** New handlers of every factory test. */
    static PostedCommandRegistry::Commands Make();
};
