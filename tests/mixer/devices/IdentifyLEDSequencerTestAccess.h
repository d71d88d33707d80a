#pragma once

#include "mixer/devices/IdentifyLEDSequencer.h"

/** What IdentifyLEDSequencer keeps for its tests. */
struct IdentifyLEDSequencer::TestAccess
{
    const IdentifyLEDSequencer& self;

    uint64_t GetUnit() const noexcept { return self.GetUnit(); }
};
