#pragma once

#include "rack/views/settings/Rack_PlugInsListBox.h"

/** What Rack_PlugInsListBox keeps for its tests. */
struct Rack_PlugInsListBox::TestAccess
{
    const Rack_PlugInsListBox& self;

    const juce::StringArray& GetItems() const { return self.GetItems(); }
    bool IsRequesting() const { return self.IsRequesting(); }
};
