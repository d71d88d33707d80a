/*
 * Forwards three calls into GlobalSettings for its tests; being nested, it may use members that
 * outside code cannot.
 */
#pragma once

#include "model/GlobalSettings.h"

/** What GlobalSettings keeps for its tests. */
struct GlobalSettings::TestAccess
{
    GlobalSettings& self;

    void SetClockMasterHwId (uint64_t value) noexcept { self.SetClockMasterHwId (value); }
    bool GetV2Cue4Mode() const noexcept { return self.GetV2Cue4Mode(); }
    int GetExtraInputLatencySamples() const noexcept { return self.GetExtraInputLatencySamples(); }
};
