#pragma once

#include "rack/views/bridges/Rack_FaderBridge_OpenGL.h"

/** What Rack_FaderBridge_OpenGL keeps for its tests. */
struct Rack_FaderBridge_OpenGL::TestAccess
{
    const Rack_FaderBridge_OpenGL& self;

    const std::vector<std::unique_ptr<Rack_Fader>>& GetFaders() const { return self.GetFaders(); }
};
