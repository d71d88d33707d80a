/*
 * Hands tests the pointers that the component's own getters return, asking it afresh on each call.
 */
#pragma once

#include "ui/blocks/KorvalaInputOutputRoutingComp.h"

/** What KorvalaInputOutputRoutingComp keeps for its tests. */
struct KorvalaInputOutputRoutingComp::TestAccess
{
    KorvalaInputOutputRoutingComp& self;

    juce::Label* getCaption() const { return self.getCaption(); }
    VexaKorvalaPopup* getChooser() const { return self.getChooser(); }
};
