#pragma once

#include "rack/views/overview/Rack_Overview_Groups.h"

/** What Rack_Overview_Groups keeps for its tests. */
struct Rack_Overview_Groups::TestAccess
{
    const Rack_Overview_Groups& self;

    bool IsDragging() const { return self.IsDragging(); }
};
