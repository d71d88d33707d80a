/*
 * Decodes one picture and divides it into equal frames along one axis. Loading data and changing
 * the frame size both lead to layOutFrames, which derives axis and count from the nominal size,
 * while setImage takes the caller's layout as given. getFrameBounds turns an index into a
 * rectangle, which draw cuts out of the picture.
 */
#include "ui/widgets/Filmstrip.h"

#include "ui/look/ArtworkResources.h"
#include "ui/widgets/ImageBlit.h"

namespace juce
{
Filmstrip::Filmstrip (const void* data, int32 size, int32 newFrameWidth, int32 newFrameHeight)
{
    // The first layout still sees a frame size of 0 by 0 and yields a single frame; setFrameSize
    // then replaces it with the real layout.
    setData (data, size);
    setFrameSize (newFrameWidth, newFrameHeight);
}

Filmstrip::Ptr Filmstrip::fromArtwork (const String& fileName, int32 newFrameWidth, int32 newFrameHeight)
{
    const auto artwork = ArtworkResources::find (fileName);
    Ptr strip = new Filmstrip (artwork.bytes, artwork.size, newFrameWidth, newFrameHeight);
    strip->setName (fileName);
    return strip;
}

void Filmstrip::setData (const void* data, int32 size)
{
    imageData = data;
    imageDataSize = size;
    loadImage();
}

void Filmstrip::setImage (const Image& newImage, bool isVertical, int32 newFrameCount)
{
    // The nominal frame size stays as it was, and a later setFrameSize replaces the layout given
    // here with a derived one.
    image = newImage;
    vertical = isVertical;
    frameCount = newFrameCount;
}

void Filmstrip::setFrameSize (int32 newFrameWidth, int32 newFrameHeight)
{
    frameWidth = newFrameWidth;
    frameHeight = newFrameHeight;
    if (image.isValid())
        layOutFrames();
}

void Filmstrip::loadImage()
{
    if (imageData == nullptr || imageDataSize <= 0)
        return;

    // The cache is keyed by the data's address, so every strip of one embedded picture shares its pixels.
    const auto decoded = ImageCache::getFromMemory (imageData, imageDataSize);
    if (! decoded.isValid())
        return;

    image = decoded;
    layOutFrames();
}

void Filmstrip::layOutFrames()
{
    // A picture taller than one frame counts as a column, anything else as a row. With 40 by 40
    // frames, 40 by 400 gives a column of 10 and 400 by 40 a row of 10.
    if (frameHeight < image.getHeight())
    {
        vertical = true;
        frameCount = frameHeight > 0 ? image.getHeight() / frameHeight : 1;
    }
    else
    {
        vertical = false;
        frameCount = frameWidth > 0 ? image.getWidth() / frameWidth : 1;
    }
    // A frame larger than the picture divides to 0, which is raised to one frame.
    frameCount = jmax (1, frameCount);
}

Rectangle<int> Filmstrip::getFrameBounds (int32 frameIndex) const
{
    // The count is 0 until a layout is made, and must not be divided by.
    const auto count = jmax (1, frameCount);
    if (vertical)
    {
        // The size comes from the picture, not the nominal size: 250 rows at a nominal 100 give 2
        // frames of 125.
        const auto height = image.getHeight() / count;
        return { 0, frameIndex * height, image.getWidth(), height };
    }
    const auto width = image.getWidth() / count;
    return { frameIndex * width, 0, width, image.getHeight() };
}

void Filmstrip::draw (Graphics& g, int32 frameIndex, int32 x, int32 y, int32 areaWidth, int32 areaHeight) const
{
    if (! image.isValid())
    {
        drawPlaceholder (g, areaWidth, areaHeight);
        return;
    }

    const auto source = getFrameBounds (frameIndex);
    if (x == -1)
        x = (areaWidth - source.getWidth()) / 2;
    if (y == -1)
        y = (areaHeight - source.getHeight()) / 2;

    // The clipped image refers to the strip's pixels instead of copying them.
    ImageBlit::drawAt (g, image.getClippedImage (source), x, y);
}

Image Filmstrip::getFrame (int32 frameIndex) const
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return {};

    const auto format = image.isValid() ? image.getFormat() : Image::ARGB;
    // The new image starts cleared, so parts the frame does not cover stay blank.
    Image frame (format, frameWidth, frameHeight, true);
    Graphics g (frame);
    draw (g, frameIndex, 0, 0, frameWidth, frameHeight);
    return frame;
}

void Filmstrip::drawPlaceholder (Graphics& g, int32 areaWidth, int32 areaHeight) const
{
    const auto area = Rectangle<float> (0.0f, 0.0f, (float) areaWidth, (float) areaHeight);
    g.setColour (Colours::white.withAlpha (0.25f));
    g.fillRect (area);

    g.setColour (Colours::black.withAlpha (0.5f));
    g.drawRect (area, 1.0f);
    g.drawLine (0.0f, 0.0f, area.getWidth(), area.getHeight());
    g.drawLine (area.getWidth(), 0.0f, 0.0f, area.getHeight());

    g.setFont (14.0f);
    g.drawText ("No Image ('" + name + "')", 0, 0, areaWidth, areaHeight / 2, Justification::centred, true);
}
} // namespace juce
