/*
 * Gives tests a way to the members that Rack_Application_Base keeps to itself, by forwarding to
 * its getters; being a nested type, it may call the private ones.
 */
#pragma once

#include "rack/views/root/Rack_Application_Base.h"

/** What Rack_Application_Base keeps for its tests. */
struct Rack_Application_Base::TestAccess
{
    Rack_Application_Base& self;

    /* A view of the live map, keyed by display index. */
    const std::map<int, std::unique_ptr<Rack_Window>>& GetWindows() const noexcept { return self.GetWindows(); }
    Rack_Session& GetSession() const noexcept { return self.GetSession(); }
    Rack_Preferences& GetPreferences() const noexcept { return self.GetPreferences(); }
    Rack_BlinkManager& GetBlinkManager() const noexcept { return self.GetBlinkManager(); }
    JSrvr_Server& GetAutomationServer() const noexcept { return self.GetAutomationServer(); }
    Rack_DisplayWatcher& GetDisplayWatcher() const noexcept { return self.GetDisplayWatcher(); }
};
