#pragma once

#include "rack/views/widgets/Rack_Images.h"

/** What Rack_Images keeps for its tests. */
struct Rack_Images::TestAccess
{
    static int GetResourceSize (Rack_Image resource) { return Rack_Images::GetResourceSize (resource); }
};
