/*
 * Lets tests reach the viewports and content of a page by forwarding to its getters; being nested,
 * it may call private ones.
 */
#pragma once

#include "rack/views/plugins/Rack_PlugIns.h"

/** What Rack_PlugIns keeps for its tests. */
struct Rack_PlugIns::TestAccess
{
    Rack_PlugIns& self;

    Rack_PlugInsViewport* GetEditorViewport() const noexcept { return self.GetEditorViewport(); }
    juce::Viewport* GetIconViewport() const noexcept { return self.GetIconViewport(); }
    Rack_PlugInContent* GetContent() const noexcept { return self.GetContent(); }
};
