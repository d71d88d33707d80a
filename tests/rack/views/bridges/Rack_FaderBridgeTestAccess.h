/*
 * Forwards to members of Rack_FaderBridge from a nested struct, which C++ lets reach the private
 * ones too.
 */
#pragma once

#include "rack/views/bridges/Rack_FaderBridge.h"

/** What Rack_FaderBridge keeps for its tests. */
struct Rack_FaderBridge::TestAccess
{
    Rack_FaderBridge& self;

    int GetFixedChannel() const { return self.GetFixedChannel(); }
    bool IsGain() const { return self.IsGain(); }
    Rack_FaderBridge_OpenGL& GetOpenGLBridge() const { return self.GetOpenGLBridge(); }
};
