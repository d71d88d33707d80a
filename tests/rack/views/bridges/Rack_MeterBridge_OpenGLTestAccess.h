/*
 * Lets tests read the frame, check and context counters, the pending flags, the program state and
 * the clear colour of Rack_MeterBridge_OpenGL. It holds a const reference, so looking through it
 * cannot disturb the bridge's drawing.
 */
#pragma once

#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"

/** What Rack_MeterBridge_OpenGL keeps for its tests. */
struct Rack_MeterBridge_OpenGL::TestAccess
{
    const Rack_MeterBridge_OpenGL& self;

    int GetFramesDrawn() const { return self.GetFramesDrawn(); }
    int GetFramesRequested() const { return self.GetFramesRequested(); }
    bool IsFramePending() const { return self.IsFramePending(); }
    int GetChecksMade() const { return self.GetChecksMade(); }
    bool IsCheckPending() const { return self.IsCheckPending(); }
    int GetContextsCreated() const { return self.GetContextsCreated(); }
    bool HasProgram() const { return self.HasProgram(); }
    juce::Colour GetClearColour() const { return self.GetClearColour(); }
};
