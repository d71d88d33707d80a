#pragma once

#include "ui/blocks/ComboBoxGroup.h"

/** What ComboBoxGroup keeps for its tests. */
struct ComboBoxGroup::TestAccess
{
    ComboBoxGroup& self;

    juce::Array<juce::ComboBox*> getBoxes (int groupId) const { return self.getBoxes (groupId); }
};
