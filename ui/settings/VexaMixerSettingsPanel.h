#pragma once

#include "ui/binding/MixerConnection.h"
#include "ui/binding/PropertyChangeListener.h"
#include "ui/settings/VexaInfoGroup.h"
#include "ui/settings/VexaSettingsDeviceUpdateCallback.h"
#include "ui/settings/VexaSettingsMixerServerUpdateCallback.h"
#include "ui/settings/VexaSettingsPanelBase.h"

#include <memory>

/** The base of the settings pages that show the mixer model: a page is bound to a unit, follows properties of the
    model, reads the driver client when it builds its controls and explains each control in a help pane. */
class VexaMixerSettingsPanel : public VexaSettingsPanelBase,
                               public VexaSettingsDeviceUpdateCallback,
                               public VexaSettingsMixerServerUpdateCallback,
                               public PropertyChangeListener,
                               public MixerConnection
{
public:
    /** The pages take nothing from the driver client; true. */
    bool deviceUpdate (CVexa2Info* driverClient) override;

    /** The help pane under the page's groups; null until buildHelpPane. */
    std::unique_ptr<VexaInfoGroup> info;

protected:
    /** A page bound to a unit (a kMixer object, or null); it creates nothing yet. */
    explicit VexaMixerSettingsPanel (DMixer::CMxObject* unit);

    /** Makes the help pane and shows it. */
    void buildHelpPane();

    /** Hands the driver client, when one can be had, to deviceUpdate. */
    void readDriverClient();

private:
    JUCE_DECLARE_NON_COPYABLE (VexaMixerSettingsPanel)
};
