#pragma once

#include "ui/look/VexaLookAndFeel.h"

/** What VexaLookAndFeel keeps for its tests. */
struct VexaLookAndFeel::TestAccess
{
    VexaLookAndFeel& self;

    const juce::Image& getBackgroundImage() const { return self.getBackgroundImage(); }
};
