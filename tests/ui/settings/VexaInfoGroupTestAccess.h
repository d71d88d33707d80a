#pragma once

#include "ui/settings/VexaInfoGroup.h"

/** What VexaInfoGroup keeps for its tests. */
struct VexaInfoGroup::TestAccess
{
    VexaInfoGroup& self;

    const juce::String& getHelpText() const { return self.getHelpText(); }
};
