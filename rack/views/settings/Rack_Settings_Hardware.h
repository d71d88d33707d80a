#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

#include <vector>

class Rack_ComboBox;
class Rack_Ordered_Mixer;
class Rack_TextButton;

/** The "HARDWARE" settings page: the system's sample rate, clock source and, for MADI units, first MADI channel
    block, and one identify button and unit row per connected unit (with room for one more MADI unit). Every
    choice goes to the mixer through the session values. Message thread only. */
class Rack_Settings_Hardware : public Rack_Section,
                               public Rack_Session_Listener,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener
{
public:
    static constexpr int identifyWidth = 180; ///< width of a unit's identify button

    explicit Rack_Settings_Hardware (Rack_Document& document);
    ~Rack_Settings_Hardware() override;

    void FillSampleRates();
    void FillClockSources();
    void FillMADIChannels();
    /** Makes the identify buttons and unit rows anew. */
    void BuildDeviceRows();
    /** Has an online unit flash its lights; an offline one gets a message. */
    void IdentifyDevice (int unit);
    /** The text of a unit's identify button. */
    juce::String IdentifyText (int unit) const;

    void sampleRateChanged() override;
    void clockSourceChanged() override { FillClockSources(); }
    void firstMADIChannelBlockIndexChanged() override;
    void deviceOnlineChanged (int) override { repaint(); }
    void deviceNameChanged (int) override { repaint(); }
    void preferenceChanged (int key) override;
    void selectionChanged() override;
    /** The MADI blocks on offer depend on the channel count, which a new mixer tree brings. */
    void MixerTreeChanged() override { FillMADIChannels(); }
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void resized() override;

private:
    bool IsOnline() const;
    void ClearDeviceRows();

    std::unique_ptr<juce::Label> sampleRateCaption;
    std::unique_ptr<juce::Label> clockSourceCaption;
    std::unique_ptr<juce::Label> madiCaption;
    std::unique_ptr<Rack_ComboBox> sampleRateChooser;
    std::unique_ptr<Rack_ComboBox> clockSourceChooser;
    std::unique_ptr<Rack_ComboBox> madiChooser;
    std::unique_ptr<juce::Component> unitContainer;
    std::vector<std::unique_ptr<Rack_TextButton>> identifyButtons;
    std::vector<std::unique_ptr<Rack_Ordered_Mixer>> unitViews;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Hardware)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ComboBox& GetSampleRateChooser() const noexcept { return *sampleRateChooser; }
    Rack_ComboBox& GetClockSourceChooser() const noexcept { return *clockSourceChooser; }
    Rack_ComboBox& GetMADIChooser() const noexcept { return *madiChooser; }
    const std::vector<std::unique_ptr<Rack_TextButton>>& GetIdentifyButtons() const noexcept { return identifyButtons; }
    const std::vector<std::unique_ptr<Rack_Ordered_Mixer>>& GetUnitViews() const noexcept { return unitViews; }
};
