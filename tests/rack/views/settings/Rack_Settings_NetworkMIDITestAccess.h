/*
 * Opens a network MIDI settings view to tests: a nested struct may use its enclosing class's
 * private members, so these forwarders reach the choosers, labels and watching state.
 */
#pragma once

#include "rack/views/settings/Rack_Settings_NetworkMIDI.h"

/** What Rack_Settings_NetworkMIDI keeps for its tests. */
struct Rack_Settings_NetworkMIDI::TestAccess
{
    const Rack_Settings_NetworkMIDI& self;

    Rack_ComboBox& GetDeviceChooser() const { return self.GetDeviceChooser(); }
    Rack_ComboBox& GetTapSourceChooser() const { return self.GetTapSourceChooser(); }
    juce::Label& GetChannelField() const { return self.GetChannelField(); }
    juce::Label& GetTapValueField() const { return self.GetTapValueField(); }
    bool IsWatching() const { return self.IsWatching(); }
};
