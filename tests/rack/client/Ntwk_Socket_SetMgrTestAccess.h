#pragma once

#include "rack/client/Ntwk_Socket_SetMgr.h"

/** What Ntwk_Socket_SetMgr keeps for its tests. */
struct Ntwk_Socket_SetMgr::TestAccess
{
    Ntwk_Socket_SetMgr& self;

    void SetClock (std::function<juce::int64()> newClock) { self.SetClock (newClock); }
};
