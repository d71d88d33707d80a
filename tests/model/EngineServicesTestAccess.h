#pragma once

#include "model/EngineServices.h"

/** What EngineServices keeps for its tests. */
struct EngineServices::TestAccess
{
    static bool IsInstalled() { return EngineServices::IsInstalled(); }
};
