#pragma once

#include "ui/widgets/ImageAnimationButton.h"

/** What ImageAnimationButton keeps for its tests. */
struct juce::ImageAnimationButton::TestAccess
{
    ImageAnimationButton& self;

    int getDisplayedFrame() const { return self.getDisplayedFrame(); }
};
