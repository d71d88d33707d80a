#pragma once

#include "ui/window/MainKorvalaComponentBoundsConstrainer.h"

/** What MainKorvalaComponentBoundsConstrainer keeps for its tests. */
struct MainKorvalaComponentBoundsConstrainer::TestAccess
{
    MainKorvalaComponentBoundsConstrainer& self;

    int getPendingWidth() const { return self.getPendingWidth(); }
};
