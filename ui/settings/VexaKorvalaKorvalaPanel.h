#pragma once

#include "ui/settings/VexaComboBox.h"
#include "ui/settings/VexaGroupBezel.h"
#include "ui/settings/VexaMixerSettingsPanel.h"
#include "ui/settings/VexaTempoLabel.h"

#include <memory>

/** The "Korvala" page of the settings dialog: plug-in windows on top (an application setting), network control,
    clip and peak hold times and the session tempo (properties of the root). A setting the model refuses puts the
    control back on the value in force and tells the user. */
class VexaKorvalaKorvalaPanel : public VexaMixerSettingsPanel,
                                public juce::Button::Listener,
                                public juce::ComboBox::Listener,
                                public juce::Label::Listener
{
public:
    /** A page bound to a unit (a kMixer object, or null); it creates nothing yet. */
    explicit VexaKorvalaKorvalaPanel (DMixer::CMxObject* unit);
    ~VexaKorvalaKorvalaPanel() override;

    bool buildControls() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void attachToMixerObject (DMixer::CMxObject* unit) override;
    void detachFromMixerObject() override;
    bool mixerServerUpdate (DMixer::CMxObject* mixer) override;
    void resized() override;

    std::unique_ptr<VexaGroupBezel> pluginGroup, networkGroup, holdGroup, tempoGroup;
    std::unique_ptr<juce::ToggleButton> alwaysOnTopToggle, networkingToggle;
    std::unique_ptr<VexaComboBox> clipHoldBox, peakHoldBox;
    std::unique_ptr<VexaTempoLabel> tempoField;
    std::unique_ptr<juce::Label> tempoCaption;

private:
    void registerOnRoot();
    void showTempo();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaKorvalaPanel)
};
