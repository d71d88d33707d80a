/*
 * Loads a strip of artwork once and, if it loaded, stretches it across the bottom at its own
 * height, leaving the inset free on the right.
 */
#include "ui/window/MainBackgroundComponent.h"

#include "ui/window/WindowArtwork.h"

MainBackgroundComponent::MainBackgroundComponent (int insetToUse)
    : juce::Component ("Main Component")
    , image (WindowArtwork::load ("main_background_strip.png"))
    , inset (insetToUse)
{
}

void MainBackgroundComponent::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, 0, getHeight() - image.getHeight(), getWidth() - inset, image.getHeight(), 0, 0,
                     image.getWidth(), image.getHeight());
}
