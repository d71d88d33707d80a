/*
 * Forwards to the window's tab bar and bounds constrainer, the second as a reference a test can
 * modify through.
 */
#pragma once

#include "ui/window/KorvalaWindow.h"

/** What KorvalaWindow keeps for its tests. */
struct KorvalaWindow::TestAccess
{
    KorvalaWindow& self;

    MixerTabbedSelector* getTabBar() const { return self.getTabBar(); }
    MainKorvalaComponentBoundsConstrainer& getBoundsConstrainer() const { return self.getBoundsConstrainer(); }
};
