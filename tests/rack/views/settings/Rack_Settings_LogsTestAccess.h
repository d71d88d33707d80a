#pragma once

#include "rack/views/settings/Rack_Settings_Logs.h"

/** What Rack_Settings_Logs keeps for its tests. */
struct Rack_Settings_Logs::TestAccess
{
    const Rack_Settings_Logs& self;

    bool HasLogView() const { return self.HasLogView(); }
};
