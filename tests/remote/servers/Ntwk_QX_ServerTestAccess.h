#pragma once

#include "remote/servers/Ntwk_QX_Server.h"

/** What Ntwk_QX_Server keeps for its tests. */
struct Ntwk_QX_Server::TestAccess
{
    const Ntwk_QX_Server& self;

    int countSubscribers (const juce::String& propertyPath) const { return self.countSubscribers (propertyPath); }
};
