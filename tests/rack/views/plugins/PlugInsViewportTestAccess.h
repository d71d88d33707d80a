/*
 * Gives tests the status component and shown bounds of an editor by index, and clears the stored
 * scales without needing a viewport.
 */
#pragma once

#include "rack/views/plugins/PlugInsViewport.h"

/** What PlugInsViewport keeps for its tests. */
struct PlugInsViewport::TestAccess
{
    PlugInsViewport& self;

    static void clearStoredScales() { PlugInsViewport::clearStoredScales(); }
    juce::Component* getStatusComponent (int index) const { return self.getStatusComponent (index); }
    juce::Rectangle<int> getShownBounds (int index) const { return self.getShownBounds (index); }
};
