#pragma once

#include "ui/settings/VexaSettingsTabbedComponent.h"

/** What VexaSettingsTabbedComponent keeps for its tests. */
struct VexaSettingsTabbedComponent::TestAccess
{
    VexaSettingsTabbedComponent& self;

    VexaTextButton* getTabButton (int index) const { return self.getTabButton (index); }
};
