#pragma once

#include "rack/client/Rack_Session.h"

/** What Rack_Session keeps for its tests. */
struct Rack_Session::TestAccess
{
    Rack_Session& self;

    bool IsReconnecting() const { return self.IsReconnecting(); }
};
