#pragma once

#include "ui/widgets/ImageKnob.h"

/** What ImageKnob keeps for its tests. */
struct juce::ImageKnob::TestAccess
{
    ImageKnob& self;

    void setKnobMode (int mode) { self.setKnobMode (mode); }
    int getKnobMode() const { return self.getKnobMode(); }
};
