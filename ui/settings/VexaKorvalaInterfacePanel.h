#pragma once

#include "ui/settings/DeviceSelector.h"
#include "ui/settings/VexaComboBox.h"
#include "ui/settings/VexaGroupBezel.h"
#include "ui/settings/VexaMixerSettingsPanel.h"
#include "ui/settings/VexaTextButton.h"

#include <memory>

/** The "Interface" page of the settings dialog: the unit chooser with Identify, and the interface settings the
    root keeps: sample rate, clock source (red while the clock is not locked), PT Mode (after a confirmation) and
    input delay compensation. Every setting goes straight to the model; one the model refuses puts the control
    back on the value in force and tells the user. */
class VexaKorvalaInterfacePanel : public VexaMixerSettingsPanel,
                                  public juce::ComboBox::Listener,
                                  public juce::Button::Listener
{
public:
    /** A page bound to a unit (a kMixer object, or null); it creates nothing yet. */
    explicit VexaKorvalaInterfacePanel (DMixer::CMxObject* unit);

    /** The text colours of Identify while the unit is online and offline: green and red, light enough to read on
        the dark buttons. */
    static constexpr juce::uint32 identifyOnlineColour = 0xff46c846;
    static constexpr juce::uint32 identifyOfflineColour = 0xffc83232;
    ~VexaKorvalaInterfacePanel() override;

    bool buildControls() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void attachToMixerObject (DMixer::CMxObject* unit) override;

    /** Unbinds the page (its root registrations stay) and refreshes it when asked to. */
    void detachFromMixerObject (bool refresh);

    bool mixerServerUpdate (DMixer::CMxObject* mixer) override;

    /** Selects the bound unit again in the unit chooser, which rebuilds its list. */
    void refreshDeviceSelector();

    void resized() override;

    std::unique_ptr<VexaGroupBezel> unitGroup, globalGroup, delayGroup;
    std::unique_ptr<juce::Label> selectUnitLabel;
    std::unique_ptr<DeviceSelector> unitChooser;
    std::unique_ptr<VexaTextButton> identifyButton;
    std::unique_ptr<VexaComboBox> sampleRateBox, clockSourceBox, delayBox;
    std::unique_ptr<juce::ToggleButton> ptModeToggle;

private:
    using MixerConnection::detachFromMixerObject;

    void registerOnRoot();
    void refresh();
    void fillSampleRateList();
    void fillClockSourceList();
    void refreshClockSourceColour();
    void setIdentifyState (bool online);
    void unitChosen();
    void showSampleRateAlertIfNeeded();

    // The high rate the alert last spoke of: a rate change is announced by the driver and by the set, once each.
    int32_t alertedRate = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaInterfacePanel)
};
