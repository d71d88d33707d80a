#pragma once

#include "rack/views/bridges/Rack_Fader.h"

/** What Rack_Fader keeps for its tests. */
struct Rack_Fader::TestAccess
{
    const Rack_Fader& self;

    bool IsGain() const { return self.IsGain(); }
};
