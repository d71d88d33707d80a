#pragma once

#include "rack/client/Rack_Listener.h"

/** What Rack_Listener keeps for its tests. */
struct Rack_Listener::TestAccess
{
    Rack_Listener& self;

    Rack_Broadcaster* GetBroadcaster() const noexcept { return self.GetBroadcaster(); }
};
