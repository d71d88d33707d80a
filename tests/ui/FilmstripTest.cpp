#include "tests/ui/UiTestAccess.h"
#include "ui/widgets/Filmstrip.h"

#include <gtest/gtest.h>

using juce::Filmstrip;

namespace
{
juce::MemoryBlock pngOfSize (int width, int height)
{
    // The image cache is keyed by data address, and a new block may reuse a freed one's address: drop the
    // pictures no strip holds any more, so a test never gets an earlier test's image.
    juce::ImageCache::releaseUnusedImages();
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // Each row carries its own red value, so tests can tell which source row a frame came from.
    for (int row = 0; row < height; ++row)
    {
        g.setColour (juce::Colour ((juce::uint8) (row % 256), 0, 0));
        g.fillRect (0, row, width, 1);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (FilmstripTest, LaysFramesOutFromImageAndNominalSize)
{
    struct Case
    {
        int imageWidth, imageHeight, frameWidth, frameHeight;
        bool vertical;
        int frames;
    };
    const Case cases[] = {
        { 24, 3072, 24, 24, true, 128 }, { 138, 34, 69, 34, false, 2 }, { 40, 40, 0, 0, true, 1 },
        { 40, 40, 40, 40, false, 1 },    { 100, 35, 30, 35, false, 3 },
    };
    for (const auto& c : cases)
    {
        const auto png = pngOfSize (c.imageWidth, c.imageHeight);
        Filmstrip strip (png.getData(), (int) png.getSize(), c.frameWidth, c.frameHeight);
        SCOPED_TRACE (juce::String (c.imageWidth) + "x" + juce::String (c.imageHeight));
        EXPECT_EQ (strip.isVertical(), c.vertical);
        EXPECT_EQ (strip.getFrameCount(), c.frames);
    }
}

TEST (FilmstripTest, FrameComesFromItsSourceRowsAndCentres)
{
    const auto png = pngOfSize (24, 3072);
    Filmstrip strip (png.getData(), (int) png.getSize(), 24, 24);
    EXPECT_EQ (strip.getFrameBounds (5), juce::Rectangle<int> (0, 120, 24, 24));

    const auto frame = strip.getFrame (5);
    ASSERT_EQ (frame.getWidth(), 24);
    EXPECT_EQ (frame.getPixelAt (3, 0).getRed(), 120);
    EXPECT_EQ (frame.getPixelAt (3, 23).getRed(), 143);

    // A 40 x 20 frame drawn with x and y of -1 into a 100 x 50 area lands at (30, 15).
    const auto small = pngOfSize (40, 20);
    Filmstrip single (small.getData(), (int) small.getSize(), 40, 20);
    juce::Image canvas (juce::Image::ARGB, 100, 50, true);
    {
        juce::Graphics g (canvas);
        single.draw (g, 0, -1, -1, 100, 50);
    }
    EXPECT_EQ (canvas.getPixelAt (29, 15).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (30, 15).getAlpha(), 255);
    EXPECT_EQ (canvas.getPixelAt (69, 34).getAlpha(), 255);
    EXPECT_EQ (canvas.getPixelAt (70, 34).getAlpha(), 0);
}

TEST (FilmstripTest, MissingImageDrawsPlaceholderAndKeepsOldLayout)
{
    Filmstrip empty;
    EXPECT_EQ (empty.getFrameCount(), 0);
    EXPECT_FALSE (empty.getFrame (0).isValid());

    juce::Image canvas (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (canvas);
        empty.draw (g, 0, 0, 0, 60, 40);
    }
    // White at a quarter alpha inside, the black diagonal through the middle.
    EXPECT_GT (canvas.getPixelAt (10, 30).getAlpha(), 0);
    EXPECT_LT (canvas.getPixelAt (30, 20).getBrightness(), 0.6f);

    const auto png = pngOfSize (138, 34);
    Filmstrip strip (png.getData(), (int) png.getSize(), 69, 34);
    const char garbage[] = "not a picture";
    strip.setData (garbage, (int) sizeof (garbage));
    EXPECT_EQ (strip.getFrameCount(), 2);
    EXPECT_TRUE (testAccess (strip).getImage().isValid());

    const auto unknown = Filmstrip::fromArtwork ("no such picture.png", 10, 10);
    EXPECT_FALSE (testAccess (*unknown).getImage().isValid());
    EXPECT_EQ (unknown->getName(), "no such picture.png");
}
