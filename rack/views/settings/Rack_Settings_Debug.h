#pragma once

#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_FontLookAndFeel.h"

#include <map>

class Rack_ComboBox;
class Rack_TextButton;

/** The developers' settings page (settings tab 4, no header tab): which mixer server the rack uses, the channel
    count while offline, an emulated monitor size, the rack typeface with a font test, and "KORVALA", which opens
    this program's mixer window; while the rack follows another program's mixer, a line beside the button says
    that the window is not that mixer's. Message thread only. */
class Rack_Settings_Debug : public Rack_Section, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit Rack_Settings_Debug (Rack_Document& document);
    ~Rack_Settings_Debug() override;

    void FillServers();
    void FillChannelCounts();
    void FillTypefaces();
    void FillTestSizes();
    void ShowFontOffset();

    /** Where "Testing" is drawn: the box below the test-size chooser, moved down by the font offset. */
    juce::Rectangle<int> GetTestTextArea() const;

    void selectionChanged() override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static constexpr int offsetCaptionWidth = 150; ///< the font offset's caption, with "-" and "+" right of it
    static constexpr int stepperWidth = 46;        ///< width of "-" and "+"
    static constexpr int stepperHeight = 21;       ///< height of "-" and "+"
    static constexpr int stepperTop = 2;           ///< "-" below the row's top
    static constexpr int stepperGap = 4;           ///< "+" below "-"
    static constexpr int testBoxHeight = 148;      ///< the font test's box, a row below the test-size chooser

    juce::Rectangle<int> GetTestBox() const;

    Rack_FontLookAndFeel fontLookAndFeel;
    std::map<int, juce::String> serverMap;
    int testSize = 9;
    int fontOffset = 0;

    std::unique_ptr<juce::Label> serverCaption;
    std::unique_ptr<juce::Label> channelCaption;
    std::unique_ptr<juce::Label> emulationCaption;
    std::unique_ptr<juce::Label> typefaceCaption;
    std::unique_ptr<juce::Label> testSizeCaption;
    std::unique_ptr<juce::Label> fontOffsetCaption;
    std::unique_ptr<Rack_ComboBox> serverChooser;
    std::unique_ptr<Rack_ComboBox> channelChooser;
    std::unique_ptr<Rack_ComboBox> emulationChooser;
    std::unique_ptr<Rack_ComboBox> typefaceChooser;
    std::unique_ptr<Rack_ComboBox> testSizeChooser;
    std::unique_ptr<juce::TextButton> minusButton;
    std::unique_ptr<juce::TextButton> plusButton;
    std::unique_ptr<Rack_TextButton> korvalaButton;
    std::unique_ptr<juce::Label> korvalaNote;

    /** Shows the line beside "KORVALA" while the rack follows a mixer that is not this program's. */
    void UpdateKorvalaNote();

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Debug)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ComboBox& GetServerChooser() const noexcept { return *serverChooser; }
    Rack_ComboBox& GetChannelChooser() const noexcept { return *channelChooser; }
    Rack_ComboBox& GetEmulationChooser() const noexcept { return *emulationChooser; }
    Rack_ComboBox& GetTestSizeChooser() const noexcept { return *testSizeChooser; }
    juce::Label& GetFontOffsetCaption() const noexcept { return *fontOffsetCaption; }
    juce::Button& GetMinusButton() const noexcept { return *minusButton; }
    Rack_TextButton& GetKorvalaButton() const noexcept { return *korvalaButton; }
    juce::Label& GetKorvalaNote() const noexcept { return *korvalaNote; }
};
