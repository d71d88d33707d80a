/*
 * Forwards a test's calls to the subscription queries and the throttle setter of the listener it
 * refers to, keeping no state itself.
 */
#pragma once

#include "rack/client/Rack_Path_Listener.h"

/** What Rack_Path_Listener keeps for its tests. */
struct Rack_Path_Listener::TestAccess
{
    Rack_Path_Listener& self;

    bool IsSubscribedTo (const juce::String& path) const { return self.IsSubscribedTo (path); }
    const std::set<juce::String>& GetPaths() const noexcept { return self.GetPaths(); }
    void SetThrottle (bool enabled, int intervalMs) { self.SetThrottle (enabled, intervalMs); }
};
