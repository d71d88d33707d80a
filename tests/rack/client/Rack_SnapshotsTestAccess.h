#pragma once

#include "rack/client/Rack_Snapshots.h"

/** What Rack_Snapshots keeps for its tests. */
struct Rack_Snapshots::TestAccess
{
    Rack_Snapshots& self;

    int GetMIDIBank() const { return self.GetMIDIBank(); }
    std::map<std::pair<int, int>, juce::String> BuildMIDIMap() const { return self.BuildMIDIMap(); }
};
