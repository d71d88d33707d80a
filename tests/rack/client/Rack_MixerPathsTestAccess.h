#pragma once

#include "rack/client/Rack_MixerPaths.h"

/** What Rack_MixerPaths keeps for its tests. */
struct Rack_MixerPaths::TestAccess
{
    const Rack_MixerPaths& self;

    bool HasTree() const noexcept { return self.HasTree(); }
    int GetChannelMixer (int channel) const { return self.GetChannelMixer (channel); }
};
