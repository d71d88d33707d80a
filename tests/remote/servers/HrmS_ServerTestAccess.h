#pragma once

#include "remote/servers/HrmS_Server.h"

/** What HrmS_Server keeps for its tests. */
struct HrmS_Server::TestAccess
{
    const HrmS_Server& self;

    size_t getDownloadBytesInProgress() const noexcept { return self.getDownloadBytesInProgress(); }
};
