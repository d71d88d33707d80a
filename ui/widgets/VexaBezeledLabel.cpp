/*
 * Paints a juce::Label by hand: a bezel if the look is a VexaLookAndFeel, then the text, shrunk to
 * fit. The accent colour is read at construction, when the label has no parent yet, so it comes
 * from the default look.
 */
#include "ui/widgets/VexaBezeledLabel.h"

#include "ui/look/VexaLookAndFeel.h"

VexaBezeledLabel::VexaBezeledLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    // Only a look that defines the accent colour gives one; the framework's own looks do not.
    if (getLookAndFeel().isColourSpecified (VexaLookAndFeel::accentColourId))
        setColour (textColourId, findColour (VexaLookAndFeel::accentColourId));
}

void VexaBezeledLabel::paint (juce::Graphics& g)
{
    if (const auto* look = dynamic_cast<const VexaLookAndFeel*> (&getLookAndFeel()))
        look->drawBezel (g, 0, 1, getWidth(), getHeight(), 1.0f);

    if (isBeingEdited())
        return;

    const auto font = getFont();
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // A label 40 high with a font 15 high gets two lines; 0.7 is the narrowest the text may be
    // squeezed.
    g.drawFittedText (getText(), { 3, 1, getWidth() - 6, getHeight() - 2 }, getJustificationType(),
                      juce::jmax (1, (int) ((float) getHeight() / font.getHeight())), 0.7f);
}
