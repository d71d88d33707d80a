/*
 * Checks the rack's look: its palette, fonts, frame pictures, control geometry and the controls it
 * draws. Most drawing tests call one method of the look on a transparent image through render()
 * and then judge the pixels, by whether anything was drawn, by a colour or by the alpha. The
 * fixture creates the pictures and sets the colour scheme before each test. Some state outlives a
 * test, namely the typeface name, the default look and the typeface cache, so the tests that
 * change it put it back.
 */
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "ui/look/ArtworkResources.h"

#include <gtest/gtest.h>

namespace
{
class Rack_LookAndFeelTest : public ::testing::Test
{
protected:
    Rack_LookAndFeelTest()
    {
        // The frames and controls are drawn from these pictures, so the instance must exist before
        // a test draws.
        Rack_Images::CreateInstance();
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
    }

    /** Draws into a transparent image of the size and answers it. */
    template <typename Draw>
    static juce::Image render (int width, int height, Draw&& draw)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    // Only the alpha counts, so an opaque black pixel is something drawn. This relies on render()
    // starting from a transparent image.
    static bool isEmpty (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** The most opaque pixel's alpha. */
    static int mostOpaque (const juce::Image& image)
    {
        // Starting from 0, a wholly transparent image answers 0.
        int most = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());

        return most;
    }

    Rack_LookAndFeel lookAndFeel;
};
} // namespace

TEST_F (Rack_LookAndFeelTest, PaletteByIndex)
{
    struct Case
    {
        int index;
        juce::uint32 argb;
    };

    // Several indexes share one colour, as 0, 13 and 62 do. An index outside the palette, such as
    // -1 or 1000, is answered with opaque red and does not fail.
    const Case cases[] = { { 0, 0xFFCE9D35 },  { 13, 0xFFCE9D35 }, { 62, 0xFFCE9D35 }, { 2, 0xFF0078C1 },
                           { 21, 0xFF0078C1 }, { 61, 0xFF0078C1 }, { 1, 0xFF000000 },  { 47, 0xFFFFFFFF },
                           { 56, 0xFF2A2728 }, { 63, 0xFFFF0000 }, { -1, 0xFFFF0000 }, { 1000, 0xFFFF0000 } };

    for (const auto& c : cases)
        EXPECT_EQ (Rack_LookAndFeel::GetColour (c.index).getARGB(), c.argb) << "index " << c.index;

    // Colours keep 8 bits per channel, so a fraction comes back slightly off: 0.75 becomes 191 /
    // 255, about 0.749. The tolerance allows for that.
    EXPECT_NEAR (Rack_LookAndFeel::GetColour (25).getFloatAlpha(), 0.2f, 0.01f);
    EXPECT_NEAR (Rack_LookAndFeel::GetColour (59).getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (Rack_LookAndFeel::GetColour (60).getFloatAlpha(), 0.75f, 0.01f);
    const auto hsb = Rack_LookAndFeel::GetColour (6);
    EXPECT_NEAR (hsb.getHue(), 0.5f, 0.01f);
    EXPECT_NEAR (hsb.getSaturation(), 0.5f, 0.01f);
    EXPECT_NEAR (hsb.getBrightness(), 0.5f, 0.01f);
    EXPECT_NEAR (hsb.getFloatAlpha(), 0.5f, 0.01f);
}

TEST_F (Rack_LookAndFeelTest, FontsBySizeAndStyleComeFromTheEmbeddedFaces)
{
    struct Case
    {
        int size, style;
        float height;
        const char* styleName;
    };

    // In the style, 1 adds bold and 2 adds italic, so 3 is both. The sizes 11 and -1 both get a
    // height of 12 and so share one fallback.
    const Case cases[] = { { 0, 0, 13, "Light" },        { 5, 0, 22, "Light" },        { 6, 1, 23, "Bold" },
                           { 8, 2, 28, "Light Italic" }, { 10, 3, 51, "Bold Italic" }, { 11, 0, 12, "Light" },
                           { -1, 1, 12, "Bold" } };

    for (const auto& c : cases)
    {
        const auto font = Rack_LookAndFeel::GetFont (c.size, c.style);
        EXPECT_EQ (font.getTypefaceName(), "Helvetica Neue");
        EXPECT_EQ (font.getTypefaceStyle(), c.styleName) << "size " << c.size;
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);

        // The name and style of a font are only a request; this asks for the face that the look
        // really supplies for it.
        const auto face = lookAndFeel.getTypefaceForFont (font);
        ASSERT_NE (face, nullptr);
        // The lowest bit of the style stands for bold, so styles 1 and 3 must give a bold face and
        // 0 and 2 must not.
        EXPECT_EQ (face->getStyle().containsIgnoreCase ("Bold"), (c.style & 1) != 0) << face->getStyle();
    }

    // The name is shared by the whole class, so it is set back at once; later tests in the same
    // process would otherwise get other fonts.
    Rack_LookAndFeel::SetTypefaceName ("Arial");
    EXPECT_EQ (Rack_LookAndFeel::GetFont (3, 0).getTypefaceName(), "Arial");
    Rack_LookAndFeel::SetTypefaceName ("Helvetica Neue");
}

TEST_F (Rack_LookAndFeelTest, NinePatchKeepsCornersUnscaled)
{
    // The picture falls into three bands of 8 pixels each way: red in the top left corner, lime in
    // the bottom right and blue everywhere else.
    juce::Image source (juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g (source);
        g.fillAll (juce::Colours::blue);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 8, 8);
        g.setColour (juce::Colours::lime);
        g.fillRect (16, 16, 8, 8);
    }

    const auto image =
        render (100, 40, [&] (juce::Graphics& g) { Rack_LookAndFeel::DrawNinePatch (g, source, 0, 0, 100, 40); });
    // The red corner must end at 8. Stretched along with the whole picture, it would reach about 8
    // * 100 / 24 = 33 across.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (7, 7), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (8, 8), juce::Colours::blue) << "the corner is not stretched";
    EXPECT_EQ (image.getPixelAt (50, 20), juce::Colours::blue);
    // The last corner starts 8 pixels before the far edges, at 100 - 8 = 92 and 40 - 8 = 32, so
    // (91, 31) is still blue.
    EXPECT_EQ (image.getPixelAt (92, 32), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (99, 39), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (91, 31), juce::Colours::blue);
}

TEST_F (Rack_LookAndFeelTest, FrameImagesExistOnlyForTheirIndexes)
{
    // Indexes without a frame draw nothing at all. Some are gaps between valid ones, as 16 is
    // between 15 and 17, and -1 lies before the first.
    for (const int index : { 16, 23, 33, 36, -1 })
        EXPECT_TRUE (isEmpty (
            render (60, 40, [&] (juce::Graphics& g) { Rack_LookAndFeel::DrawFrameImage (g, index, 0, 0, 60, 40); })))
            << "index " << index;

    for (const int index : { 0, 4, 15, 17, 20, 22, 24, 32, 34, 35 })
        EXPECT_FALSE (isEmpty (
            render (60, 40, [&] (juce::Graphics& g) { Rack_LookAndFeel::DrawFrameImage (g, index, 0, 0, 60, 40); })))
            << "index " << index;
}

TEST_F (Rack_LookAndFeelTest, ComboBoxTextAndMenuItemGeometry)
{
    juce::ComboBox box;
    juce::Label label;

    // The text begins further in on a wider box, and the label takes the rest of the width: 80 -
    // 15 = 65 and 120 - 30 = 90.
    for (const auto& [width, x] : { std::pair<int, int> (80, 15), std::pair<int, int> (120, 30) })
    {
        box.setSize (width, 50);
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (x, 0, width - x, 50));
    }

    int width = 0, height = 0;
    // The standard height passed in is 17, and the look puts its own 50 in place of it.
    lookAndFeel.getIdealPopupMenuItemSize ("Item", false, 17, width, height);
    EXPECT_EQ (height, 50);
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 17, width, height);
    EXPECT_EQ (height, 50) << "separators too";
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 22.0f);
}

TEST_F (Rack_LookAndFeelTest, ScrollBarWhoseContentFitsShowsOnlyItsBackgroundAndEdge)
{
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 36, 200);
    bar.setRangeLimits (0.0, 100.0);
    // The visible range equals the limits, so there is nothing to scroll.
    bar.setCurrentRange (0.0, 100.0);

    EXPECT_TRUE (isEmpty (render (
        36, 30, [&] (juce::Graphics& g) { lookAndFeel.drawScrollbarButton (g, bar, 36, 30, 0, true, false, true); })));
    const auto fitting = render (36, 200,
                                 [&] (juce::Graphics& g)
                                 { lookAndFeel.drawScrollbar (g, bar, 0, 0, 36, 200, true, 0, 200, false, false); });
    // The middle of the bar shows the plain background colour, so no thumb was drawn there.
    EXPECT_EQ (fitting.getPixelAt (18, 100), Rack_LookAndFeel::GetColour (53));

    // Now half of the content is visible, so the buttons appear and the thumb covers half of the
    // track, from 0 to 100. The point checked below lies inside it.
    bar.setCurrentRange (0.0, 50.0);
    EXPECT_FALSE (isEmpty (render (
        36, 30, [&] (juce::Graphics& g) { lookAndFeel.drawScrollbarButton (g, bar, 36, 30, 0, true, false, false); })));
    const auto scrolling = render (36, 200,
                                   [&] (juce::Graphics& g)
                                   { lookAndFeel.drawScrollbar (g, bar, 0, 0, 36, 200, true, 0, 100, false, false); });
    EXPECT_NE (scrolling.getPixelAt (19, 50), Rack_LookAndFeel::GetColour (53)) << "the thumb is drawn";
}

TEST_F (Rack_LookAndFeelTest, DisabledToggleButtonTextIsDimmed)
{
    // Wide letters with thick strokes are sure to have some fully covered pixels, so the highest
    // alpha shows the text's own opacity.
    juce::ToggleButton toggle ("WWWWWW");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setBounds (0, 0, 240, 30);

    const auto textOf = [&]
    {
        const auto image =
            render (240, 30, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });
        // The part left of 40 holds the tick box and is cut off, since its pixels could hide the
        // dimming of the text.
        return mostOpaque (image.getClippedImage ({ 40, 0, 200, 30 }));
    };

    const int enabled = textOf();
    toggle.setEnabled (false);
    const int disabled = textOf();
    toggle.setLookAndFeel (nullptr);
    EXPECT_GT (enabled, 240);
    // Half of the full 255 is 127 in whole numbers; the tolerance of 10 covers rounding and soft
    // letter edges.
    EXPECT_NEAR (disabled, enabled / 2, 10);
}

TEST_F (Rack_LookAndFeelTest, CharactersTheRackTypefaceLacksAreDrawnFromAnInstalledTypefaceThatHasThem)
{
    // As in the program, the rack's look answers every font's typeface. Typefaces resolved earlier in the process
    // under another look are forgotten, as the program's look does when it is made.
    struct DefaultLook
    {
        explicit DefaultLook (juce::LookAndFeel& look)
        {
            // The look is installed before the cache is cleared, so a typeface asked for
            // afterwards is resolved through it.
            juce::LookAndFeel::setDefaultLookAndFeel (&look);
            juce::Typeface::clearTypefaceCache();
        }

        // The destructor also runs when an ASSERT leaves the test early. Neither the default look
        // nor the cache may refer to the fixture's look once that is gone.
        ~DefaultLook()
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    } defaultLook (lookAndFeel);

    const auto draw = [] (const juce::String& text)
    {
        return render (400, 60,
                       [&] (juce::Graphics& g)
                       {
                           g.setColour (juce::Colours::white);
                           g.setFont (Rack_LookAndFeel::GetFont (7, 1));
                           g.drawText (text, 0, 0, 400, 60, juce::Justification::centredLeft);
                       });
    };

    // Counts the pixels whose alpha differs by more than 64, so that slight differences at the
    // edges of letters do not count. Both images come from draw() and have the same size.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 64 ? 1 : 0;

        return differing;
    };

    // Characters of a private plane, which no typeface has: the rack's own face draws its empty boxes for them.
    const juce::juce_wchar nowhere[] = { 0xF0000, 0xF0001, 0xF0002, 0xF0003, 0xF0004, 0xF0005 };

    // The last text mixes both kinds of character with a space, so more than one of them has to be
    // found within a single line.
    for (const auto* name : { u8"♪", u8"日本", u8"♪ 日本" })
    {
        // The cast is for compilers where a u8 literal has a character type of its own, which
        // fromUTF8() does not take.
        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));
        juce::String boxes;

        // Builds a text of the same length with its spaces in the same places, so the pictures
        // differ by the characters and not by the layout. The longest text has 4 characters,
        // within the 6 of the table.
        for (int i = 0; i < text.length(); ++i)
            boxes += text[i] == ' ' ? juce::String (" ") : juce::String::charToString (nowhere[i]);

        const auto shown = draw (text);
        // An empty picture would also differ from the boxes and pass the next check, so it is
        // ruled out first.
        ASSERT_FALSE (isEmpty (shown));
        EXPECT_GT (differingPixels (shown, draw (boxes)), 40) << text << " is drawn as empty boxes";
    }

    // Text the rack's face has is laid out by that face alone, kerning and all.
    const auto data = ArtworkResources::find ("Roboto-Bold.ttf");
    ASSERT_TRUE (data.isValid());
    // This face is made directly from the embedded bytes and does not go through the look, which
    // gives the comparison an independent reference.
    const auto embedded = juce::Typeface::createSystemTypefaceFor (data.bytes, (size_t) data.size);
    const auto face = lookAndFeel.getTypefaceForFont (Rack_LookAndFeel::GetFont (7, 1));
    juce::Array<int> glyphs, embeddedGlyphs;
    juce::Array<float> offsets, embeddedOffsets;
    // The text holds pairs such as "AV" and "To" that fonts commonly move closer together, so lost
    // kerning would show up in the offsets.
    face->getGlyphPositions ("AVerse To 001", glyphs, offsets);
    embedded->getGlyphPositions ("AVerse To 001", embeddedGlyphs, embeddedOffsets);
    // Equal glyph numbers show that no other face was mixed in, and equal offsets that the spacing
    // is the same.
    EXPECT_EQ (glyphs, embeddedGlyphs);
    EXPECT_EQ (offsets, embeddedOffsets);
}
