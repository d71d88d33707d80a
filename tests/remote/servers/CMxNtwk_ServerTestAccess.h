#pragma once

#include "remote/servers/CMxNtwk_Server.h"

/** What CMxNtwk_Server keeps for its tests. */
struct CMxNtwk_Server::TestAccess
{
    const CMxNtwk_Server& self;

    const CMxNtwk_ObjectCallbacks& getCallbacks() const noexcept { return self.getCallbacks(); }
};
