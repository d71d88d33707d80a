/*
 * Checks the store of embedded pictures: finding a picture by its table entry, decoding it, and
 * keeping the drawables, images, filmstrip frames and textures made from it. The fixture creates
 * the store's instance before each test, and the static calls that follow rely on it. The tests
 * compare the returned pointers themselves, since an equal pointer is what shows that an object
 * was kept and not made again.
 */
#include "tests/rack/RackTestAccess.h"
#include "rack/views/widgets/Rack_Images.h"

#include <gtest/gtest.h>

namespace
{
class Rack_ImagesTest : public ::testing::Test
{
protected:
    Rack_ImagesTest() { Rack_Images::CreateInstance(); }
};
} // namespace

TEST_F (Rack_ImagesTest, EveryPictureIsEmbeddedAndDecodes)
{
    for (const auto& entry : Rack_ImageTable::entries)
    {
        // Adds the file name to a failure, which would otherwise not tell which turn of the loop
        // it came from.
        SCOPED_TRACE (entry.fileName);
        EXPECT_GT (Rack_Images::TestAccess::GetResourceSize (&entry), 0);
        EXPECT_NE (Rack_Images::GetDrawable (&entry), nullptr);

        // Only the PNG entries are asked for a pixel image; the others just have to give a
        // drawable.
        if (juce::String (entry.fileName).endsWith (".png"))
        {
            EXPECT_NE (Rack_Images::GetImageWithAlpha (&entry, 1.0f), nullptr);
        }
    }
}

TEST_F (Rack_ImagesTest, ObjectsAreCachedAndAddressesOutsideTheTableGiveNothing)
{
    EXPECT_EQ (Rack_Images::GetDrawable (Rack_Image_Folder), Rack_Images::GetDrawable (Rack_Image_Folder));
    EXPECT_EQ (Rack_Images::GetTexture (Rack_Image_MeterBar), Rack_Images::GetTexture (Rack_Image_MeterBar));

    // A local object outside the table. It is looked up by its address, so carrying a file name
    // does not help it, and each kind of request gives null or a size of 0.
    const Rack_ImageResource stranger { "rack_folder.svg" };
    EXPECT_EQ (Rack_Images::TestAccess::GetResourceSize (&stranger), 0);
    EXPECT_EQ (Rack_Images::GetDrawable (&stranger), nullptr);
    EXPECT_EQ (Rack_Images::GetImageWithAlpha (&stranger, 1.0f), nullptr);
    EXPECT_EQ (Rack_Images::GetFilmstripFrame (&stranger, 2, 0), nullptr);
    EXPECT_EQ (Rack_Images::GetTexture (&stranger), nullptr);
    EXPECT_EQ (Rack_Images::TestAccess::GetResourceSize (nullptr), 0);
}

TEST_F (Rack_ImagesTest, FilmstripsAreCutOnceAlongTheLongerSide)
{
    const auto* strip = Rack_Images::GetImageWithAlpha (Rack_Image_Frames16, 1.0f);
    ASSERT_NE (strip, nullptr);
    // Frames count from 0, so 15 is the last of 16. Each is 12 pixels high, so this one starts at
    // 15 * 12 = 180 in the strip, the offset used in the comparison below.
    const auto* last = Rack_Images::GetFilmstripFrame (Rack_Image_Frames16, 16, 15);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getBounds(), juce::Rectangle<int> (0, 0, 12, 12));

    // Two opposite corners and the middle are enough to show a frame cut from the wrong place.
    for (const auto& point : { juce::Point<int> (0, 0), juce::Point<int> (6, 6), juce::Point<int> (11, 11) })
        EXPECT_EQ (last->getPixelAt (point.x, point.y), strip->getPixelAt (point.x, 180 + point.y));

    EXPECT_EQ (Rack_Images::GetFilmstripFrame (Rack_Image_Frames16, 16, 16), nullptr);
    EXPECT_EQ (Rack_Images::GetFilmstripFrame (Rack_Image_Frames16, 16, -1), nullptr);

    const auto* first = Rack_Images::GetFilmstripFrame (Rack_Image_Frames2, 2, 0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getHeight(), 24);
    // The strip was already cut into 2 frames, and asking for 4 does not cut it again: index 1
    // still exists and index 2 does not.
    EXPECT_NE (Rack_Images::GetFilmstripFrame (Rack_Image_Frames2, 4, 1), nullptr);
    EXPECT_EQ (Rack_Images::GetFilmstripFrame (Rack_Image_Frames2, 4, 2), nullptr) << "still the two first frames";
}

TEST_F (Rack_ImagesTest, FadedImagesAreCopiesAndTexturesHoldStraightRGBA)
{
    const auto* plain = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollThumb, 1.0f);
    ASSERT_NE (plain, nullptr);
    // The colour is copied before the faded image is made, so the later check would notice if
    // fading had changed the shared original.
    const auto before = plain->getPixelAt (4, 7);
    ASSERT_GT (before.getAlpha(), 100);

    const auto* faded = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollThumb, 0.5f);
    ASSERT_NE (faded, nullptr);
    EXPECT_NE (faded, plain);
    // The tolerance of 2 leaves room for rounding when the alpha is halved.
    EXPECT_NEAR (faded->getPixelAt (4, 7).getAlpha(), before.getAlpha() / 2, 2);
    EXPECT_EQ (plain->getPixelAt (4, 7), before) << "the image already handed out keeps its pixels";

    const auto* texture = Rack_Images::GetTexture (Rack_Image_ScrollThumb);
    ASSERT_NE (texture, nullptr);
    // The image is 9 by 15 pixels with 4 bytes each, 540 bytes in all.
    ASSERT_EQ (testAccess (*texture).GetPixels().size(), (size_t) (9 * 15 * 4));
    // Rows follow each other without padding, so the pixel at (4, 7) starts at byte (7 * 9 + 4) *
    // 4 = 268.
    const auto* pixel = testAccess (*texture).GetPixels().data() + (7 * 9 + 4) * 4;
    // getPixelAt() gives colours not multiplied by their alpha, so equal bytes show that the
    // texture is not premultiplied either.
    EXPECT_EQ (pixel[0], before.getRed());
    EXPECT_EQ (pixel[1], before.getGreen());
    EXPECT_EQ (pixel[2], before.getBlue());
    EXPECT_EQ (pixel[3], before.getAlpha());
}
