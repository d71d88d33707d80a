/*
 * Forwards a bus list's capacity, counters and texts to the tests. The const reference means that
 * the list cannot be changed through it and must outlive it. An entry index of -1 asks for the bus
 * total, and 0 upward for the members.
 */
#pragma once

#include "device/Vexa2BusBandwidthList.h"

/** What Vexa2BusBandwidthList keeps for its tests. */
struct Vexa2BusBandwidthList::TestAccess
{
    const Vexa2BusBandwidthList& self;

    std::uint32_t GetCapacity (int entryIndex) const { return self.GetCapacity (entryIndex); }
    std::uint32_t GetCounterA (int entryIndex) const { return self.GetCounterA (entryIndex); }
    std::uint32_t GetCounterB (int entryIndex) const { return self.GetCounterB (entryIndex); }
    std::uint32_t GetCounterC (int entryIndex) const { return self.GetCounterC (entryIndex); }
    std::uint32_t GetCounterD (int entryIndex) const { return self.GetCounterD (entryIndex); }
    juce::String GetFreePercentText() const { return self.GetFreePercentText(); }
    juce::String GetCounterDPercentText() const { return self.GetCounterDPercentText(); }
    juce::String GetCapacityText() const { return self.GetCapacityText(); }
};
