/*
 * Opens the hardware page's choosers, identify buttons and unit views to tests, handing out the
 * page's own objects and no copies.
 */
#pragma once

#include "rack/views/settings/Rack_Settings_Hardware.h"

/** What Rack_Settings_Hardware keeps for its tests. */
struct Rack_Settings_Hardware::TestAccess
{
    const Rack_Settings_Hardware& self;

    Rack_ComboBox& GetSampleRateChooser() const { return self.GetSampleRateChooser(); }
    Rack_ComboBox& GetClockSourceChooser() const { return self.GetClockSourceChooser(); }
    Rack_ComboBox& GetMADIChooser() const { return self.GetMADIChooser(); }
    /* This is the page's own vector, so fetch elements anew after BuildDeviceRows. */
    const std::vector<std::unique_ptr<Rack_TextButton>>& GetIdentifyButtons() const
    {
        return self.GetIdentifyButtons();
    }
    const std::vector<std::unique_ptr<Rack_Ordered_Mixer>>& GetUnitViews() const { return self.GetUnitViews(); }
};
