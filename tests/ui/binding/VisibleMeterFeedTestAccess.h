#pragma once

#include "ui/binding/VisibleMeterFeed.h"

/** What VisibleMeterFeed keeps for its tests. */
struct VisibleMeterFeed::TestAccess
{
    static bool isOnScreen (const juce::Component& component) { return VisibleMeterFeed::isOnScreen (component); }
};
