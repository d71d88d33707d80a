#pragma once

#include "rack/views/bridges/Rack_MeterBridge.h"

/** What Rack_MeterBridge keeps for its tests. */
struct Rack_MeterBridge::TestAccess
{
    const Rack_MeterBridge& self;

    const std::vector<std::unique_ptr<Rack_Meter>>& GetMeters() const { return self.GetMeters(); }
};
