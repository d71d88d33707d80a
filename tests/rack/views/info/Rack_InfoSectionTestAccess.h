/*
 * Forwards the snapshot text and the three loads as the strip stores them, so tests can check
 * values without reading pixels.
 */
#pragma once

#include "rack/views/info/Rack_InfoSection.h"

/** What Rack_InfoSection keeps for its tests. */
struct Rack_InfoSection::TestAccess
{
    Rack_InfoSection& self;

    const juce::String& GetSnapshotText() const noexcept { return self.GetSnapshotText(); }
    float GetDSPLoad() const noexcept { return self.GetDSPLoad(); }
    float GetPGMLoad() const noexcept { return self.GetPGMLoad(); }
    float GetMEMLoad() const noexcept { return self.GetMEMLoad(); }
};
