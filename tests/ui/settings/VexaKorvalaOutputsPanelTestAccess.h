#pragma once

#include "ui/settings/VexaKorvalaOutputsPanel.h"

/** What VexaKorvalaOutputsPanel keeps for its tests. */
struct VexaKorvalaOutputsPanel::TestAccess
{
    VexaKorvalaOutputsPanel& self;

    DMixer::CMxObject* getMonitorOutput() const { return self.getMonitorOutput(); }
};
