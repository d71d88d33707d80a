/*
 * Lets tests reach a plug-in settings view's list and controls-mode chooser, which a nested struct
 * may do even if private.
 */
#pragma once

#include "rack/views/settings/Rack_Settings_PlugIns.h"

/** What Rack_Settings_PlugIns keeps for its tests. */
struct Rack_Settings_PlugIns::TestAccess
{
    const Rack_Settings_PlugIns& self;

    Rack_PlugInsListBox& GetList() const { return self.GetList(); }
    Rack_ComboBox& GetControlsModeChooser() const { return self.GetControlsModeChooser(); }
};
