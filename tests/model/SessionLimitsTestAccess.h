#pragma once

#include "model/SessionLimits.h"

/** What SessionLimits keeps for its tests. */
struct SessionLimits::TestAccess
{
    static int GetMostChannels (int objectType) { return SessionLimits::GetMostChannels (objectType); }
};
