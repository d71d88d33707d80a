#pragma once

#include "rack/client/Rack_MIDI.h"

/** What Rack_MIDI keeps for its tests. */
struct Rack_MIDI::TestAccess
{
    Rack_MIDI& self;

    juce::String GetOpenDeviceName() const { return self.GetOpenDeviceName(); }
};
