/*
 * Paints a button in two steps, the look-and-feel's background and then the text in the font from
 * getFont. The toggle state picks both the background colour and, where the look-and-feel
 * specifies one, the text colour.
 */
#include "ui/settings/VexaTextButton.h"

#include "ui/look/VexaLookAndFeel.h"

VexaTextButton::VexaTextButton (const juce::String& name)
    : juce::TextButton (name, {})
{
}

juce::Font VexaTextButton::getFont()
{
    if (auto* look = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel()))
        return look->getTitleFont();

    return getLookAndFeel().getTextButtonFont (*this, getHeight());
}

void VexaTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto& look = getLookAndFeel();
    look.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId),
                               shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The look-and-feel's text drawing with the button's own font.
    if (getToggleState() && look.isColourSpecified (VexaLookAndFeel::toggledTextColourId))
        g.setColour (look.findColour (VexaLookAndFeel::toggledTextColourId));
    else
        g.setColour (findColour (textColourOnId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    g.setFont (getFont());
    // The inset is 30% of the height but at most 4: a button 34 high gets 4 and leaves 26 rows for
    // text, one 10 high gets 3.
    const auto inset = juce::jmin (4, juce::roundToInt ((float) getHeight() * 0.3f));
    // The text drops one pixel while the button is held down under the pointer, so it appears to
    // move with the press.
    const auto y = inset + (shouldDrawButtonAsDown && shouldDrawButtonAsHighlighted ? 1 : 0);
    g.drawFittedText (getButtonText(), 0, y, getWidth(), getHeight() - 2 * inset, juce::Justification::centred, 2,
                      0.7f);
}
