#pragma once

#include "platform/desktop/VexaHotKeysApp.h"

/** What VexaHotKeysApp keeps for its tests. */
struct VexaHotKeysApp::TestAccess
{
    static void setSource (std::unique_ptr<HotKeySource> source) { VexaHotKeysApp::setSource (std::move (source)); }
};
