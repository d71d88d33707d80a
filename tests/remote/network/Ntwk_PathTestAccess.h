#pragma once

#include "remote/network/Ntwk_Path.h"

/** What Ntwk_Path keeps for its tests. */
struct Ntwk_Path::TestAccess
{
    const Ntwk_Path& self;

    Ntwk_Path withParameter (const juce::String& name, const juce::String& value) const
    {
        return self.withParameter (name, value);
    }
};
