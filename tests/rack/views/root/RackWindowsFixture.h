#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "tests/rack/RackTestAccess.h"
#include "tests/ui/automation/JSrvr_ServerTestAccess.h"
#include "MessagePump.h"
#include "TempHome.h"

#include "tests/rack/client/FakeMixerServer.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "remote/network/Ntwk_NetworkID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

/** The rack's application base as the application starts it, its client pointed at a scripted mixer server on
    a free port, and its automation server (when enabled) on a free port. Service discovery stays inside the
    process. */
class RackWindowsFixture : public ::testing::Test
{
protected:
    RackWindowsFixture() { Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess); }

    ~RackWindowsFixture() override
    {
        rack.reset();
        pumpPendingMessages();
    }

    /** Builds the base and runs the application's start-up steps. */
    void startRack (bool showOnAllMonitors = true, int localServerPort = 0)
    {
        rack = std::make_unique<Rack_Application_Base>();
        testAccess (rack->GetClient()).SetLocalServerPort (localServerPort != 0 ? localServerPort : fake.getPort());
        testAccess (testAccess (*rack).GetAutomationServer()).setPort (0);
        rack->Initialise (false);
        testAccess (*rack).GetPreferences().SetShowOnAllMonitors (showOnAllMonitors);
        rack->CreateWindows();
        pumpPendingMessages();
    }

    /** Enables the UI-automation server for the next start. */
    static void enableAutomationServer()
    {
        auto settings = Ntwk_OpenSettingsFile ("Juce Server");
        settings->setValue ("ENABLE", true);
        ASSERT_TRUE (settings->saveIfNeeded());
    }

    static int numDisplays() { return juce::Desktop::getInstance().getDisplays().displays.size(); }

    Rack_Window& window (int index = 0) const { return *testAccess (*rack).GetWindows().at (index); }
    Rack_Content& content (int index = 0) const { return testAccess (window (index)).GetContent(); }

    /** This machine's network ID as the rack will read it from the temporary home. */
    static juce::String loadNetworkID()
    {
        Ntwk_LoadNetworkID();
        return Ntwk_GetNetworkID();
    }

    TempHome home;
    FakeMixerServer fake { loadNetworkID() };
    std::unique_ptr<Rack_Application_Base> rack;
};
