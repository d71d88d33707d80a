#pragma once

#include "rack/views/bridges/Rack_Meter.h"

/** What Rack_Meter keeps for its tests. */
struct Rack_Meter::TestAccess
{
    const Rack_Meter& self;

    bool IsRightHalf() const { return self.IsRightHalf(); }
};
