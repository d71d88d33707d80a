#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text button of the settings dialog (its tabs and the Identify button) and of the session-modified dialog:
    drawn by the look-and-feel's button pictures, its text in a font the button chooses. */
class VexaTextButton : public juce::TextButton
{
public:
    /** A button whose name and text are the given text, with no tooltip. */
    explicit VexaTextButton (const juce::String& name);

    /** The font of the button's text: the title face of a VexaLookAndFeel, else the look-and-feel's own. */
    virtual juce::Font getFont();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaTextButton)
};
