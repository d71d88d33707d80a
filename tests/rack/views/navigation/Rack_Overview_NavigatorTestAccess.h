#pragma once

#include "rack/views/navigation/Rack_Overview_Navigator.h"

/** What Rack_Overview_Navigator keeps for its tests. */
struct Rack_Overview_Navigator::TestAccess
{
    Rack_Overview_Navigator& self;

    Rack_MeterBridge_OpenGL* GetMeterBridge() const noexcept { return self.GetMeterBridge(); }
};
