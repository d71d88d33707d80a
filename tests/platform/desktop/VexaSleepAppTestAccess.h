#pragma once

#include "tests/platform/desktop/LogindSleepWatcherTestAccess.h"
#include "platform/desktop/VexaSleepApp.h"

/** What VexaSleepApp keeps for its tests. */
struct VexaSleepApp::TestAccess
{
    static void setBusAddress (const juce::String& address) { VexaSleepApp::setBusAddress (address); }

    /** True once the installed objects' notices are watched on a connected bus. */
    static bool isWatching()
    {
        const auto* watcher = VexaSleepApp::getWatcher();
        return watcher != nullptr && LogindSleepWatcher::TestAccess { *watcher }.isWatching();
    }
};
