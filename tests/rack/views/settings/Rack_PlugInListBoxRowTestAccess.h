#pragma once

#include "rack/views/settings/Rack_PlugInListBoxRow.h"

/** What Rack_PlugInListBoxRow keeps for its tests. */
struct Rack_PlugInListBoxRow::TestAccess
{
    const Rack_PlugInListBoxRow& self;

    Rack_TextButton& GetButton() const { return *self.button; }
};
