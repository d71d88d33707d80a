#pragma once

#include "mixer/objects/CMxRoot.h"

/** What CMxRoot keeps for its tests. */
struct CMxRoot::TestAccess
{
    const CMxRoot& self;

    uint64_t GetClockMasterHwID() const noexcept { return self.GetClockMasterHwID(); }
};
