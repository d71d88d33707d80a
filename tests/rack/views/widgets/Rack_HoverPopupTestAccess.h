#pragma once

#include "rack/views/widgets/Rack_HoverPopup.h"

/** What Rack_HoverPopup keeps for its tests. */
struct Rack_HoverPopup::TestAccess
{
    Rack_HoverPopup& self;

    bool IsShowing() const noexcept { return self.IsShowing(); }
};
