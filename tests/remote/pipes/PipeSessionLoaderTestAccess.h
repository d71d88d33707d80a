#pragma once

#include "remote/pipes/PipeSessionLoader.h"

/** What PipeSessionLoader keeps for its tests. */
struct PipeSessionLoader::TestAccess
{
    static bool isWaiting() { return PipeSessionLoader::isWaiting(); }
};
