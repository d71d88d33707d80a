/*
 * Forwards two Rack_SessionData setters to tests through a nested struct, which as a member may
 * reach non-public functions.
 */
#pragma once

#include "rack/client/Rack_SessionData.h"

/** What Rack_SessionData keeps for its tests. */
struct Rack_SessionData::TestAccess
{
    Rack_SessionData& self;

    void SetDeviceOnline (int mixer, bool value) { self.SetDeviceOnline (mixer, value); }
    void SetEffectInstance (int channel, int slot, juce::int64 value) { self.SetEffectInstance (channel, slot, value); }
};
