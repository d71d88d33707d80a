#pragma once

#include "remote/servers/HrmS_Server_Connection.h"

/** What HrmS_Server_Connection keeps for its tests. */
struct HrmS_Server_Connection::TestAccess
{
    const HrmS_Server_Connection& self;

    RequestState getRequestState() const noexcept { return self.getRequestState(); }
};
