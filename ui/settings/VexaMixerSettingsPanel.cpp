/*
 * Supplies what the mixer settings pages share: the bound unit, the help pane and one reading of
 * the driver client.
 */
#include "ui/settings/VexaMixerSettingsPanel.h"

#include "device/CVexa2Info.h"

VexaMixerSettingsPanel::VexaMixerSettingsPanel (DMixer::CMxObject* unit)
{
    mixerObject = unit;
}

bool VexaMixerSettingsPanel::deviceUpdate (CVexa2Info*)
{
    return true;
}

void VexaMixerSettingsPanel::buildHelpPane()
{
    info = std::make_unique<VexaInfoGroup>();
    addAndMakeVisible (*info);
}

void VexaMixerSettingsPanel::readDriverClient()
{
    if (auto* client = CVexa2Info::Acquire (true))
    {
        deviceUpdate (client);
        // Balances the Acquire above, once deviceUpdate has returned.
        client->Release();
    }
}
