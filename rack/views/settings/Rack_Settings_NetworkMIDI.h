#pragma once

#include "rack/client/Rack_MIDI_Listener.h"
#include "rack/views/framework/Rack_Section.h"

#include <functional>

class Rack_ComboBox;

/** The "MIDI" settings page: the MIDI input device, the MIDI channel and the note or controller that taps the
    tempo, all rack preferences that the MIDI input follows. While a number field is being edited, an incoming
    message fills it in (MIDI learn); the edit becomes the preference when it ends, a number kept within the field's
    range. Text that is no whole number is refused with a message, and the preference stays. While shown it
    watches the system's MIDI inputs every second. Message thread only. */
class Rack_Settings_NetworkMIDI : public Rack_Section,
                                  public Rack_MIDI_Listener,
                                  public juce::ComboBox::Listener,
                                  public juce::Label::Listener,
                                  private juce::Timer
{
public:
    static constexpr int watchIntervalMs = 1000;

    explicit Rack_Settings_NetworkMIDI (Rack_Document& document);
    ~Rack_Settings_NetworkMIDI() override;

    /** The names of the system's MIDI inputs in its order; replaceable, so tests can plug devices in. */
    std::function<juce::StringArray()> deviceNames;

    void FillDevices();
    void ShowChannel();
    void ShowTapTempo();
    /** Compares the system's inputs with the chooser and refills it when they differ. */
    void WatchDevices();

    void preferenceChanged (int key) override;
    void selectionChanged() override;
    void visibilityChanged() override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void labelTextChanged (juce::Label* label) override;
    bool handleMidiMessage (const juce::MidiMessage& message) override;
    void parentHierarchyChanged() override;
    void resized() override;

    /** Reads a whole number (blanks around it allowed) from lowest to highest; false for any other text. */
    static bool ReadNumber (const juce::String& text, int lowest, int highest, int& value);

private:
    static constexpr int tapValueWidth = 75; ///< width of the tap note or controller number
    static constexpr int tapValueGap = 10;   ///< space between the tap source and its number

    // The page keeps its own visible flag while the settings page around it is hidden, so it checks for showing.
    void timerCallback() override
    {
        if (isShowing())
            WatchDevices();
    }

    std::unique_ptr<juce::Label> deviceCaption;
    std::unique_ptr<juce::Label> channelCaption;
    std::unique_ptr<juce::Label> tapCaption;
    std::unique_ptr<Rack_ComboBox> deviceChooser;
    std::unique_ptr<juce::Label> channelField;
    std::unique_ptr<Rack_ComboBox> tapSourceChooser;
    std::unique_ptr<juce::Label> tapValueField;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_NetworkMIDI)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ComboBox& GetDeviceChooser() const noexcept { return *deviceChooser; }
    Rack_ComboBox& GetTapSourceChooser() const noexcept { return *tapSourceChooser; }
    juce::Label& GetChannelField() const noexcept { return *channelField; }
    juce::Label& GetTapValueField() const noexcept { return *tapValueField; }
    bool IsWatching() const { return isTimerRunning(); }
};
