#pragma once

#include "ui/settings/VexaKorvalaSettingsDialog.h"

/** What VexaKorvalaSettingsDialog keeps for its tests. */
struct VexaKorvalaSettingsDialog::TestAccess
{
    VexaKorvalaSettingsDialog& self;

    VexaKorvalaInterfacePanel* getInterfacePanel() const { return self.getInterfacePanel(); }
};
