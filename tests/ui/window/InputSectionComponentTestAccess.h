/*
 * Hands tests the section's input and strip counts and its strips and link buttons by index;
 * indexes go through unchecked to the section itself.
 */
#pragma once

#include "ui/window/InputSectionComponent.h"

/** What InputSectionComponent keeps for its tests. */
struct InputSectionComponent::TestAccess
{
    InputSectionComponent& self;

    int getNumInputs() const { return self.getNumInputs(); }
    int getNumStrips() const { return self.getNumStrips(); }
    InputStripComponent* getStrip (int index) const { return self.getStrip (index); }
    juce::ImageButton* getLinkButton (int index) const { return self.getLinkButton (index); }
};
