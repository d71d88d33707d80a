/*
 * Draws a two-frame plate with the button's text over it and passes a press to the owning slot,
 * along with whether it fell on the arrow.
 */
#include "ui/blocks/QXInsertSelector.h"

#include "ui/blocks/KorvalaInsert.h"
#include "ui/look/VexaLookAndFeel.h"

QXInsertSelector::QXInsertSelector (KorvalaInsert& ownerSlot, const juce::String& name)
    : juce::ImageButton (name)
    , owner (ownerSlot)
    , filmstrip (juce::Filmstrip::fromArtwork ("insert_selector_plate.png", 69, 20))
{
    const auto transparent = juce::Colours::transparentBlack;
    // The mouse-over image is empty, so JUCE uses the normal plate there, dimmed to 0.78.
    setImages (false, true, false, filmstrip->getFrame (1), 1.0f, transparent, {}, 0.78f, transparent,
               filmstrip->getFrame (0), 1.0f, transparent, 0.0f);
}

void QXInsertSelector::mouseDown (const juce::MouseEvent& e)
{
    // The base mouseDown is not called, so the slot alone acts on the press. With a width of 9, x
    // = 8 is on the arrow and x = 9 is not.
    owner.showPlugInMenu (this, e, e.getMouseDownX() < arrowWidth);
}

void QXInsertSelector::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    juce::ImageButton::paintButton (g, isMouseOver, isButtonDown);

    g.setFont (VexaLookAndFeel::getArialFont());
    g.setColour (VexaLookAndFeel::getHighlightColour());
    g.drawFittedText (getButtonText(), 10, 2, getWidth() - 14, getHeight() - 1, juce::Justification::centred, 2, 0.7f);
}
