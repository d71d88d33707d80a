#pragma once

#include "ui/window/MixerTabComponent.h"

/** What MixerTabComponent keeps for its tests. */
struct MixerTabComponent::TestAccess
{
    MixerTabComponent& self;

    juce::ShapeButton& getStatusIndicator() { return self.getStatusIndicator(); }
    juce::Colour getStatusColour() const { return self.getStatusColour(); }
};
