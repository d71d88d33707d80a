#pragma once

#include "rack/views/settings/Rack_Settings.h"

/** What Rack_Settings keeps for its tests. */
struct Rack_Settings::TestAccess
{
    const Rack_Settings& self;

    Rack_Settings_Header& GetHeader() const { return self.GetHeader(); }
};
