#pragma once

#include "rack/views/framework/Rack_Section.h"

/** The test settings page (settings tab 6, no header tab): one toggle, "Test Snapshots", that changes only its own
    state. Message thread only. */
class Rack_Settings_Test : public Rack_Section, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit Rack_Settings_Test (Rack_Document& document);
    ~Rack_Settings_Test() override;

    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void resized() override;

private:
    std::unique_ptr<juce::ToggleButton> toggle;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Test)
};
