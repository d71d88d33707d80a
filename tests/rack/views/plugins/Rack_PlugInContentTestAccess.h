/*
 * Lets tests look up a plug-in view by channel and slot, and read the notice label.
 */
#pragma once

#include "rack/views/plugins/Rack_PlugInContent.h"

/** What Rack_PlugInContent keeps for its tests. */
struct Rack_PlugInContent::TestAccess
{
    Rack_PlugInContent& self;

    Rack_PlugInView* GetView (int channel, int slot) const { return self.GetView (channel, slot); }
    const juce::Label& GetNotice() const { return self.GetNotice(); }
};
