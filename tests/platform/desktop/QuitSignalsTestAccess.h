#pragma once

#include "platform/desktop/QuitSignals.h"

/** What QuitSignals keeps for its tests. */
struct QuitSignals::TestAccess
{
    static void setMillisecondSource (juce::uint32 (*source)()) { QuitSignals::setMillisecondSource (source); }
};
