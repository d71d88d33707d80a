#pragma once

#include "ui/settings/CReferenceLevelSection.h"
#include "ui/settings/VexaComboBox.h"
#include "ui/settings/VexaGroupBezel.h"
#include "ui/settings/VexaMixerSettingsPanel.h"

#include <memory>
#include <vector>

/** The "Outputs" page of the settings dialog: for the root's first unit whether its digital pair mirrors the
    monitor outputs and (T16 unit) the monitor operating level; for every unit a section of line-output
    reference levels per pair. It rebuilds itself for the first unit after every session load. */
class VexaKorvalaOutputsPanel : public VexaMixerSettingsPanel,
                                public juce::ComboBox::Listener,
                                public juce::Button::Listener
{
public:
    /** A page over the root (may be null), bound to its first unit; it creates nothing yet. */
    explicit VexaKorvalaOutputsPanel (DMixer::CMxObject* root);
    ~VexaKorvalaOutputsPanel() override;

    bool buildControls() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void attachToMixerObject (DMixer::CMxObject* unit) override;
    void detachFromMixerObject() override;
    bool mixerServerUpdate (DMixer::CMxObject* mixer) override;
    void resized() override;

    /** Creates what the bound unit's type needs and one section per unit. */
    void buildMonitorControls();

    /** Binds the monitor controls and every section to their outputs. */
    void bindOutputs();

    std::unique_ptr<VexaGroupBezel> monitorGroup;
    std::unique_ptr<juce::ToggleButton> mirrorToggle;
    std::unique_ptr<VexaComboBox> operatingLevelBox;
    std::vector<std::unique_ptr<CReferenceLevelSection>> sections;

private:
    int boundType() const;
    void clearSections();

    DMixer::CMxObject* const root;
    DMixer::CMxObject* monitorOutput = nullptr;
    UpdateReferenceLevelPropertyListenerProxy monitorLevelFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaOutputsPanel)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    DMixer::CMxObject* getMonitorOutput() const noexcept { return monitorOutput; }
};
