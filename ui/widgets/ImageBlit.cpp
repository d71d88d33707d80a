#include "ui/widgets/ImageBlit.h"

void ImageBlit::drawAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    // Scaled, a part's edges would be resampled apart from their neighbours: the whole picture is drawn then.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.drawImageAt (image, x, y);
        return;
    }

    const auto part = (g.getClipBounds() - juce::Point<int> (x, y)).getIntersection (image.getBounds());

    if (! part.isEmpty())
        g.drawImageAt (image.getClippedImage (part), x + part.getX(), y + part.getY());
}
