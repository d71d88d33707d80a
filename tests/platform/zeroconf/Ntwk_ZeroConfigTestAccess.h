#pragma once

#include "platform/zeroconf/Ntwk_ZeroConfig.h"

/** What Ntwk_ZeroConfig keeps for its tests. */
struct Ntwk_ZeroConfig::TestAccess
{
    static void setBackend (Backend backend) { Ntwk_ZeroConfig::setBackend (backend); }
};
