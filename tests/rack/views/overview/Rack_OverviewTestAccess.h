/*
 * Passes calls on to the layer getters of a Rack_Overview, which it may reach as a nested type
 * even where they are not public. The overview is held as const, yet the layers come back
 * modifiable, so tests can send them mouse events.
 */
#pragma once

#include "rack/views/overview/Rack_Overview.h"

/** What Rack_Overview keeps for its tests. */
struct Rack_Overview::TestAccess
{
    const Rack_Overview& self;

    Rack_Overview_Labels& GetLabels() const { return self.GetLabels(); }
    Rack_Overview_Inserts& GetInserts() const { return self.GetInserts(); }
    Rack_FaderBridge& GetInputGains() const { return self.GetInputGains(); }
    Rack_FaderBridge& GetOutputGains() const { return self.GetOutputGains(); }
    Rack_Overview_Links& GetLinks() const { return self.GetLinks(); }
    Rack_Overview_Groups& GetGroups() const { return self.GetGroups(); }
    Rack_MeterBridge_OpenGL& GetOutputMeters() const { return self.GetOutputMeters(); }
};
