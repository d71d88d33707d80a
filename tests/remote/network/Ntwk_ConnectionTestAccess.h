#pragma once

#include "remote/network/Ntwk_Connection.h"

/** What Ntwk_Connection keeps for its tests. */
struct Ntwk_Connection::TestAccess
{
    const Ntwk_Connection& self;

    Ntwk_ConnectionMode getMode() const noexcept { return self.getMode(); }
};
