/*
 * Checks which picture a plug-in name leads to, using real PNG files in a temporary home. The
 * tests write icons in distinct colours, load the folders and then read one pixel of the result,
 * so the colour tells which file was used. A name is looked up as it stands, then with the "Vexa "
 * prefix, and ends at MissingImage.png, or at null if that was not loaded either. Files have to be
 * written before LoadFolders, which is when the folders are read.
 */
#include "tests/rack/RackTestAccess.h"
#include "TempHome.h"

#include "platform/paths/Paths.h"
#include "rack/client/Rack_PlugInImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** Icon folders in a temporary home, with PNG files written on demand. */
class Rack_PlugInImagesTest : public ::testing::Test
{
protected:
    /** A w x h PNG of one opaque colour. */
    static void writeIcon (const juce::File& file, juce::Colour colour, int w = 8, int h = 8)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        file.getParentDirectory().createDirectory();
        // A FileOutputStream appends to a file that exists, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    static juce::Colour colourOf (const juce::Image* image)
    {
        // Null becomes transparent black, which matches none of the icon colours: a missing
        // picture fails the comparison instead of crashing the test.
        return image != nullptr ? image->getPixelAt (1, 1) : juce::Colour();
    }

    // Has to stay first: members are initialised in the order of declaration, and both folders are
    // derived from it.
    TempHome home;
    juce::File common = home.getHome().getChildFile ("common");
    juce::File bundled = home.getHome().getChildFile ("bundled");
    Rack_PlugInImages images;
};
} // namespace

TEST_F (Rack_PlugInImagesTest, LooksUpByNameThenPrefixedNameThenFallsBackToTheMissingPicture)
{
    writeIcon (common.getChildFile ("Vexa Reverb.png"), juce::Colours::red);
    writeIcon (common.getChildFile ("Delay.png"), juce::Colours::green);
    writeIcon (common.getChildFile ("MissingImage.png"), juce::Colours::blue);
    writeIcon (common.getChildFile ("Loud.PNG"), juce::Colours::white);
    common.getChildFile ("notes.txt").replaceWithText ("not a picture");
    images.LoadFolders (common, bundled);

    EXPECT_EQ (testAccess (images).GetCount(), 2) << "the missing picture and the capitalised extension are no entries";
    EXPECT_EQ (colourOf (images.GetImage ("Reverb", 1.0f)), juce::Colours::red) << "found under the prefixed name";
    EXPECT_EQ (colourOf (images.GetImage ("Vexa Reverb", 1.0f)), juce::Colours::red);
    EXPECT_EQ (colourOf (images.GetImage ("Delay", 1.0f)), juce::Colours::green);
    EXPECT_EQ (colourOf (images.GetImage ("Loud", 1.0f)), juce::Colours::blue) << "Loud.PNG was not loaded";
    EXPECT_EQ (colourOf (images.GetImage ("Unknown", 1.0f)), juce::Colours::blue);
}

TEST_F (Rack_PlugInImagesTest, FadedCopiesAreMadeOnceAndLeaveTheFullPictureAlone)
{
    writeIcon (common.getChildFile ("Delay.png"), juce::Colours::green);
    writeIcon (common.getChildFile ("MissingImage.png"), juce::Colours::blue);
    images.LoadFolders (common, bundled);

    const auto* full = images.GetImage ("Delay", 1.0f);
    const auto* faded = images.GetImage ("Delay", 0.5f);
    ASSERT_NE (faded, nullptr);
    EXPECT_NE (faded, full);
    // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR (faded->getPixelAt (1, 1).getAlpha(), 128, 2);
    EXPECT_EQ (full->getPixelAt (1, 1).getAlpha(), 255) << "the full picture keeps its pixels";
    EXPECT_EQ (images.GetImage ("Delay", 0.5f), faded) << "one copy per factor";

    const auto* missingFaded = images.GetImage ("Unknown", 0.5f);
    ASSERT_NE (missingFaded, nullptr);
    EXPECT_NEAR (missingFaded->getPixelAt (1, 1).getAlpha(), 128, 2);
    // With the alpha put back the colour is pure blue again, so fading changed the opacity and not
    // the hue.
    EXPECT_EQ (missingFaded->getPixelAt (1, 1).withAlpha ((juce::uint8) 255), juce::Colours::blue);
    EXPECT_EQ (images.GetImage ("Unknown", 0.5f), missingFaded);
    EXPECT_EQ (images.GetImage ("Other unknown", 0.5f), missingFaded) << "names without icons share it";
}

TEST_F (Rack_PlugInImagesTest, WithoutAnyPictureEveryLookupIsNull)
{
    // No icon was written to either folder, so there is not even a missing picture to fall back
    // to, and nothing to fade.
    images.LoadFolders (common, bundled);
    EXPECT_EQ (images.GetImage ("Delay", 1.0f), nullptr);
    EXPECT_EQ (images.GetImage ("Delay", 0.65f), nullptr);
}

TEST_F (Rack_PlugInImagesTest, TheBundledFolderIsReadOnlyWhenTheUsersFolderGaveNoPicture)
{
    writeIcon (bundled.getChildFile ("Delay.png"), juce::Colours::green);
    // The user's folder exists and holds a file, but no picture. That is not enough to keep the
    // bundled folder from being read.
    common.createDirectory();
    common.getChildFile ("readme.txt").replaceWithText ("x");

    Rack_PlugInImages fromBundle;
    fromBundle.LoadFolders (common, bundled);
    EXPECT_EQ (colourOf (fromBundle.GetImage ("Delay", 1.0f)), juce::Colours::green);

    // A single icon in the user's folder shuts out the bundled one altogether; the two are not
    // merged. With no missing picture loaded, "Delay" then gives null.
    writeIcon (common.getChildFile ("Reverb.png"), juce::Colours::red);
    Rack_PlugInImages fromCommon;
    fromCommon.LoadFolders (common, bundled);
    EXPECT_EQ (fromCommon.GetImage ("Delay", 1.0f), nullptr) << "the bundled icon is not read";
    EXPECT_EQ (testAccess (fromCommon).GetCount(), 1);
}

TEST_F (Rack_PlugInImagesTest, UnreadableHugeOrBrokenFilesFallBackToTheMissingPicture)
{
    // Blue marks the fallback; had Broken or Wide been accepted, the lookup would not give blue.
    writeIcon (common.getChildFile ("MissingImage.png"), juce::Colours::blue);
    // A picture cut short after its header: it passes the checks and fails to decode.
    writeIcon (common.getChildFile ("Broken.png"), juce::Colours::red, 64, 64);
    juce::MemoryBlock whole;
    ASSERT_TRUE (common.getChildFile ("Broken.png").loadFileAsData (whole));
    // A PNG starts with 8 bytes of signature and a 25-byte header chunk, 33 in all. 40 bytes thus
    // keep the dimensions readable and cut off the picture data.
    common.getChildFile ("Broken.png").replaceWithData (whole.getData(), 40);

    // A picture whose header claims more than the side limit is refused before decoding.
    writeIcon (common.getChildFile ("Wide.png"), juce::Colours::red, Rack_PlugInImages::maxImageSide + 1, 1);

    // A file above the size limit is never read.
    {
        // The inner scope closes the stream, so the whole file is on disk before the folders are
        // loaded.
        juce::FileOutputStream out (common.getChildFile ("Large.png"));
        const juce::MemoryBlock chunk (1024 * 1024, true);

        // The loop includes its upper bound and so writes one chunk more than the limit holds: for
        // a limit of 4 MiB it would write 5.
        for (int i = 0; i <= (int) (Rack_PlugInImages::maxFileSize / chunk.getSize()); ++i)
            out.write (chunk.getData(), chunk.getSize());
    }

    // A pipe would block a reader for ever; so would a folder named like a picture confuse one.
    const auto pipe = common.getChildFile ("Pipe.png");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    common.getChildFile ("Folder.png").createDirectory();

    images.LoadFolders (common, bundled);

    // The missing picture was loaded but is not counted, so 0 means that none of the five became
    // an entry.
    EXPECT_EQ (testAccess (images).GetCount(), 0);

    for (const auto* name : { "Broken", "Wide", "Large", "Pipe", "Folder" })
        EXPECT_EQ (colourOf (images.GetImage (name, 1.0f)), juce::Colours::blue) << name;
}

TEST_F (Rack_PlugInImagesTest, TheProcessWideCacheLoadsTheUsersIconFolder)
{
    delete &Rack_PlugInImages::GetInstance(); // one made by an earlier test holds the icons of that test's home
    // The icon must be there before the next GetInstance, which makes a new cache and reads the
    // folder as it does so.
    writeIcon (Paths::getPlugInIconsFolder().getChildFile ("Vexa Chorus.png"), juce::Colours::yellow);
    auto& instance = Rack_PlugInImages::GetInstance();
    EXPECT_EQ (&Rack_PlugInImages::GetInstance(), &instance);
    EXPECT_EQ (colourOf (instance.GetImage ("Chorus", 1.0f)), juce::Colours::yellow);
    // Leaves no cache behind that would carry this home's icons into a later test.
    delete &instance;
}
