#pragma once

#include "rack/client/Rack_Broadcaster.h"

/** What Rack_Broadcaster keeps for its tests. */
struct Rack_Broadcaster::TestAccess
{
    Rack_Broadcaster& self;

    const std::set<Rack_Listener*>& GetListeners() const noexcept { return self.GetListeners(); }
};
