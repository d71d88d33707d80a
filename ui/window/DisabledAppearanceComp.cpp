/*
 * Fills all but a one-pixel border with translucent grey.
 */
#include "ui/window/DisabledAppearanceComp.h"

void DisabledAppearanceComp::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff808080).withAlpha (0.4f));
    g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
}
