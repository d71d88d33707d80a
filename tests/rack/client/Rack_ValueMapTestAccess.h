/*
 * Forwards each call to the map it refers to, which must outlive it; being nested, it may call the
 * map's private members.
 */
#pragma once

#include "rack/client/Rack_ValueMap.h"

/** What Rack_ValueMap keeps for its tests. */
struct Rack_ValueMap::TestAccess
{
    Rack_ValueMap& self;

    bool GetPoint (int n, float& x, float& y) const { return self.GetPoint (n, x, y); }
    float Unmap (float y) const { return self.Unmap (y); }
    float GetXMin() const { return self.GetXMin(); }
    float GetXMax() const { return self.GetXMax(); }
    float GetYMin() const { return self.GetYMin(); }
};
