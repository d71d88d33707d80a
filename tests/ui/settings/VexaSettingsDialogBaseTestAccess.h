/*
 * Lets tests read the dialog's content scale and tab holder through a borrowed reference, so the
 * dialog must outlive this object.
 */
#pragma once

#include "ui/settings/VexaSettingsDialogBase.h"

/** What VexaSettingsDialogBase keeps for its tests. */
struct VexaSettingsDialogBase::TestAccess
{
    VexaSettingsDialogBase& self;

    float getContentScale() const { return self.getContentScale(); }
    VexaSettingsTabbedComponent* getTabHolder() const { return self.getTabHolder(); }
};
