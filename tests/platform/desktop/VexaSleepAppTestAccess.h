#pragma once

#include "platform/desktop/VexaSleepApp.h"

/** What VexaSleepApp keeps for its tests. */
struct VexaSleepApp::TestAccess
{
    static void setBusAddress (const juce::String& address) { VexaSleepApp::setBusAddress (address); }
};
