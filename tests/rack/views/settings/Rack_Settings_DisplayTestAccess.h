/*
 * Gives tests the display page's choosers and timeout field, so that they can edit them as a user
 * would.
 */
#pragma once

#include "rack/views/settings/Rack_Settings_Display.h"

/** What Rack_Settings_Display keeps for its tests. */
struct Rack_Settings_Display::TestAccess
{
    /* Only refers to the page, which has to outlive it. */
    const Rack_Settings_Display& self;

    Rack_ComboBox& GetBankSizeChooser() const { return self.GetBankSizeChooser(); }
    Rack_ComboBox& GetColumnChooser() const { return self.GetColumnChooser(); }
    Rack_ComboBox& GetMonitorsChooser() const { return self.GetMonitorsChooser(); }
    juce::Label& GetTimeoutField() const { return self.GetTimeoutField(); }
};
