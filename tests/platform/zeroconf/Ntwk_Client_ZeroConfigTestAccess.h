#pragma once

#include "platform/zeroconf/Ntwk_Client_ZeroConfig.h"

/** What Ntwk_Client_ZeroConfig keeps for its tests. */
struct Ntwk_Client_ZeroConfig::TestAccess
{
    const Ntwk_Client_ZeroConfig& self;

    const std::map<juce::String, Ntwk_ServerInfo>& getServices() const noexcept { return self.getServices(); }
};
