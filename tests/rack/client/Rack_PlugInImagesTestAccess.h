#pragma once

#include "rack/client/Rack_PlugInImages.h"

/** What Rack_PlugInImages keeps for its tests. */
struct Rack_PlugInImages::TestAccess
{
    Rack_PlugInImages& self;

    int GetCount() const noexcept { return self.GetCount(); }
};
