/*
 * Exposes one control-room component's inner parts and its pending solo check to tests, reading
 * them anew on every call.
 */
#pragma once

#include "ui/blocks/KorvalaMasterControlRoom.h"

/** What KorvalaMasterControlRoom keeps for its tests. */
struct KorvalaMasterControlRoom::TestAccess
{
    KorvalaMasterControlRoom& self;

    KorvalaMeterManager& getMeterManager() { return self.getMeterManager(); }
    juce::ImageKnob& getCurrentKnob() { return self.getCurrentKnob(); }
    bool isSoloCheckPending() const { return self.isSoloCheckPending(); }
};
