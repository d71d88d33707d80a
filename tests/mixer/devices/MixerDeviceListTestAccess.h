#pragma once

#include "mixer/devices/MixerDeviceList.h"

/** What MixerDeviceList keeps for its tests. */
struct MixerDeviceList::TestAccess
{
    MixerDeviceList& self;

    void AddDeviceName (uint64_t hardwareId, const juce::String& name) { self.AddDeviceName (hardwareId, name); }
};
