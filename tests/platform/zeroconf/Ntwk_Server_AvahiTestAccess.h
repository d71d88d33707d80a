#pragma once

#include "platform/zeroconf/Ntwk_Server_Avahi.h"

/** What Ntwk_Server_Avahi keeps for its tests. */
struct Ntwk_Server_Avahi::TestAccess
{
    const Ntwk_Server_Avahi& self;

    juce::String getPublishedName() const { return self.getPublishedName(); }
};
