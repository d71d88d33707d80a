#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VexaInfoGroup;
class VexaLookAndFeel;

/** A combo box of a settings page with its label attached on its left (the label joins the box's parent) and,
    with a help pane, the same help text on box and label. Its text is not editable, centred, in the accent
    colour; an empty list reads "(no choices)". */
class VexaComboBox : public juce::ComboBox
{
public:
    VexaComboBox (const juce::String& name, const juce::String& labelText, VexaInfoGroup* infoGroup,
                  const juce::String& helpText, VexaLookAndFeel* lookAndFeel);
    ~VexaComboBox() override;

    /** The width of the label's text in the label's font; pages place the box right of it. */
    int getLabelWidth() const;

    /** The attached label. */
    juce::Label& getLabel() noexcept { return *label; }

private:
    std::unique_ptr<juce::Label> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaComboBox)
};

/** Gives a component's combo-box text the component's own colour of a colour id (the look-and-feel's unless the
    component overrides it). */
void setComboBoxTextColour (juce::Component& component, int colourId);
