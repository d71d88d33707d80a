#pragma once

#include "mixer/plugins/CMxPluginHelperGraph.h"

/** What CMxPluginHelperGraph keeps for its tests. */
struct CMxPluginHelperGraph::TestAccess
{
    static int getChainChangeCount() { return CMxPluginHelperGraph::getChainChangeCount(); }
};
