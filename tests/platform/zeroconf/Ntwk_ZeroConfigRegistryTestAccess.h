#pragma once

#include "platform/zeroconf/Ntwk_ZeroConfigRegistry.h"

/** What Ntwk_ZeroConfigRegistry keeps for its tests. */
struct Ntwk_ZeroConfigRegistry::TestAccess
{
    const Ntwk_ZeroConfigRegistry& self;

    std::vector<Ntwk_ServerInfo> getPublishedServices() const { return self.getPublishedServices(); }
};
