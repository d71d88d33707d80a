/*
 * Forwards three state queries to a watcher held by const reference, so the watcher must outlive
 * the accessor.
 */
#pragma once

#include "platform/desktop/LogindSleepWatcher.h"

/** What LogindSleepWatcher keeps for its tests. */
struct LogindSleepWatcher::TestAccess
{
    const LogindSleepWatcher& self;

    bool isWatching() const { return self.isWatching(); }
    bool hasFailed() const { return self.hasFailed(); }
    bool holdsInhibitor() const { return self.holdsInhibitor(); }
};
