/*
 * Sets up a combo box and its attached label in the constructor, with one font source and one help
 * text for both, and offers a helper that recolours combo box text.
 */
#include "ui/settings/VexaComboBox.h"

#include "ui/look/VexaLookAndFeel.h"
#include "ui/settings/VexaInfoGroup.h"

VexaComboBox::VexaComboBox (const juce::String& name, const juce::String& labelText, VexaInfoGroup* infoGroup,
                            const juce::String& helpText, VexaLookAndFeel* lookAndFeel)
    : juce::ComboBox (name)
{
    if (lookAndFeel != nullptr)
        setLookAndFeel (lookAndFeel);

    setEditableText (false);
    setJustificationType (juce::Justification::centred);
    setTextWhenNothingSelected ({});
    setTextWhenNoChoicesAvailable ("(no choices)");
    setComboBoxTextColour (*this, VexaLookAndFeel::accentColourId);

    label = std::make_unique<juce::Label> (labelText, labelText);
    label->attachToComponent (this, true);

    if (lookAndFeel != nullptr)
        label->setFont (lookAndFeel->getTextFont());

    if (infoGroup != nullptr)
    {
        infoGroup->addHelpText (*this, helpText);
        infoGroup->addHelpText (*label, helpText);
    }
}

VexaComboBox::~VexaComboBox()
{
    // The label goes while the box it is attached to is still whole, and the look-and-feel pointer
    // is cleared so that the box does not outlive it.
    label.reset();
    setLookAndFeel (nullptr);
}

int VexaComboBox::getLabelWidth() const
{
    return label->getFont().getStringWidth (label->getText());
}

void setComboBoxTextColour (juce::Component& component, int colourId)
{
    // The colour is looked up once and stored as an override, so a later change of the
    // look-and-feel's colour needs another call.
    component.setColour (juce::ComboBox::textColourId, component.findColour (colourId));
}
