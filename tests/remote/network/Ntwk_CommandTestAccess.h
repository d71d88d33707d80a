#pragma once

#include "remote/network/Ntwk_Command.h"

/** What Ntwk_Command keeps for its tests. */
struct Ntwk_Command::TestAccess
{
    Ntwk_Command& self;

    void setDataProperty (const juce::Identifier& property, const juce::var& value)
    {
        self.setDataProperty (property, value);
    }
};
