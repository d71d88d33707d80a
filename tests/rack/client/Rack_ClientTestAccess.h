/*
 * Lets tests reach three members of the client behind self; being nested in Rack_Client, it may
 * call even private ones.
 */
#pragma once

#include "rack/client/Rack_Client.h"

/** What Rack_Client keeps for its tests. */
struct Rack_Client::TestAccess
{
    Rack_Client& self;

    void SetLocalServerPort (int port) { self.SetLocalServerPort (port); }
    Ntwk_Socket* GetCurrentSocket() const noexcept { return self.GetCurrentSocket(); }
    int GetSubscriptionCount (const juce::String& path) const { return self.GetSubscriptionCount (path); }
};
