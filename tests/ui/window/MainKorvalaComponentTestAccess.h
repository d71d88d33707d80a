/*
 * Shows tests whether the loading overlay is up and lends them the input viewport and master
 * section as modifiable references owned elsewhere.
 */
#pragma once

#include "ui/window/MainKorvalaComponent.h"

/** What MainKorvalaComponent keeps for its tests. */
struct MainKorvalaComponent::TestAccess
{
    MainKorvalaComponent& self;

    bool isShowingLoadingOverlay() const { return self.isShowingLoadingOverlay(); }
    InputStripViewport& getInputViewport() const { return self.getInputViewport(); }
    MasterSection& getMasterSection() const { return self.getMasterSection(); }
};
