/*
 * Paints art into an image once and copies it from there until the area's size or place in the
 * window changes. Nothing else renews the picture: a different paintArt alone has no effect.
 */
#include "ui/widgets/SizedArtCache.h"

#include "ui/widgets/ImageBlit.h"

void SizedArtCache::draw (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
                          const std::function<void (juce::Graphics&)>& paintArt)
{
    if (area.isEmpty())
        return;

    auto* window = owner.getTopLevelComponent();
    auto inWindow = area.withPosition (window->getLocalPoint (&owner, area.getPosition()));
    // An image has no negative coordinates, so art starting at x = -5 is painted at 0, at its full
    // size.
    inWindow.setPosition (juce::jmax (0, inWindow.getX()), juce::jmax (0, inWindow.getY()));

    if (! picture.isValid() || inWindow != painted)
    {
        painted = inWindow;
        picture = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, inWindow.getRight(),
                               inWindow.getBottom(), true);
        juce::Graphics pictureGraphics (picture);
        pictureGraphics.reduceClipRegion (inWindow);
        pictureGraphics.setOrigin (inWindow.getPosition());
        paintArt (pictureGraphics);
    }

    ImageBlit::drawAt (g, picture.getClippedImage (painted), area.getX(), area.getY());
}
