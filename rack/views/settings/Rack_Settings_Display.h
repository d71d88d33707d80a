#pragma once

#include "rack/views/framework/Rack_Section.h"

#include <functional>

class Rack_ComboBox;

/** The "DISPLAY" settings page: bank size, column and info locations, the monitors the rack opens on (only with
    more than one display) and the time-out of pending overview operations. Every change goes straight to the
    rack preferences. Message thread only. */
class Rack_Settings_Display : public Rack_Section, public juce::ComboBox::Listener, public juce::Label::Listener
{
public:
    explicit Rack_Settings_Display (Rack_Document& document);
    ~Rack_Settings_Display() override;

    /** How many displays the desktop has; replaceable, so the two-display layout can be seen anywhere. */
    std::function<int()> numDisplays;

    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void labelTextChanged (juce::Label* label) override;
    void selectionChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override {}

private:
    void ShowMonitors();
    void ShowTimeout();
    void Invoke (int commandID);

    std::unique_ptr<juce::Label> bankSizeCaption;
    std::unique_ptr<juce::Label> timeoutCaption;
    std::unique_ptr<juce::Label> columnCaption;
    std::unique_ptr<juce::Label> infoCaption;
    std::unique_ptr<juce::Label> monitorsCaption;
    std::unique_ptr<Rack_ComboBox> bankSizeChooser;
    std::unique_ptr<Rack_ComboBox> columnChooser;
    std::unique_ptr<Rack_ComboBox> infoChooser;
    std::unique_ptr<Rack_ComboBox> monitorsChooser;
    std::unique_ptr<juce::Label> timeoutField;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Display)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ComboBox& GetBankSizeChooser() const noexcept { return *bankSizeChooser; }
    Rack_ComboBox& GetColumnChooser() const noexcept { return *columnChooser; }
    Rack_ComboBox& GetMonitorsChooser() const noexcept { return *monitorsChooser; }
    juce::Label& GetTimeoutField() const noexcept { return *timeoutField; }
};
