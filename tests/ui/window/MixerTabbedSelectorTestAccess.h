/*
 * Gives tests a tab by index and a read-only view of the move indicator, both fetched from the
 * selector on each call.
 */
#pragma once

#include "ui/window/MixerTabbedSelector.h"

/** What MixerTabbedSelector keeps for its tests. */
struct MixerTabbedSelector::TestAccess
{
    MixerTabbedSelector& self;

    MixerTabComponent* getTab (int index) const { return self.getTab (index); }
    const juce::ImageButton& getMoveIndicator() const { return self.getMoveIndicator(); }
};
