/*
 * Calls the look-and-feel classes directly and reads back what they produce: colour numbers,
 * typeface names, button positions and the pixels of off-screen images. The drawing tests share
 * one path: canvas makes an image, a method of the look paints on it, and chosen pixels are
 * compared with limits or with the artwork itself. Tests in which JUCE finds the look by itself,
 * for fonts by family name or for whole widgets, first install it as the default look through a
 * scope guard. Two tests can also save a picture for a person to look at; their assertions don't
 * depend on it.
 */
#include "tests/ui/UiTestAccess.h"
#include "ui/look/ArtworkResources.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/look/VexaPopupLookAndFeel.h"
#include "ui/look/VexaTypefaceCache.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::Colour;

namespace
{
// Installs a look as JUCE's default for one scope. Passing null on the way out makes JUCE go back
// to its built-in look, so the guard must be declared after the look it installs: locals are
// destroyed in reverse order, and the default is reset before the look goes.
struct DefaultLookAndFeel
{
    explicit DefaultLookAndFeel (juce::LookAndFeel& lf) { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};

// Makes an ARGB image for a look to paint on. With the default fill it stays fully transparent, so
// a pixel with alpha above zero must come from the drawing under test.
juce::Image canvas (int width, int height, Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // The temporary Graphics ends with this statement, so the fill is finished before the image is
    // returned.
    juce::Graphics (image).fillAll (fill);
    return image;
}

// Stops at the first pixel that isn't fully transparent. It tells something only about an image
// that began as a transparent canvas, and an image without pixels answers false.
bool anyVisiblePixel (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

// Darkest and brightest pixel of an opaque image.
std::pair<float, float> brightnessRange (const juce::Image& image)
{
    // The range starts inverted, so the first pixel sets both ends whatever its brightness.
    float lo = 1.0f, hi = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Brightness is the largest of the three channels over 255: the mid grey 0xff808080
            // gives 128 / 255, about 0.50.
            const auto b = image.getPixelAt (x, y).getBrightness();
            lo = std::min (lo, b);
            hi = std::max (hi, b);
        }
    return { lo, hi };
}
} // namespace

// Compares whole ARGB values, so a wrong alpha fails just as a wrong hue does.
TEST (VexaLookAndFeelTest, ColourTable)
{
    VexaLookAndFeel lf;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // Several rows are translucent on purpose: 0x1affffff is white at 26 / 255, about a tenth, and
    // 0x40000000 is black at a quarter. The highlighted menu background is the accent colour at
    // alpha 0.2, which is 51 of 255, or 0x331bbedf.
    const Case cases[] = {
        { VexaLookAndFeel::accentColourId, 0xff1bbedf },
        { VexaLookAndFeel::titleLightEdgeColourId, 0x1affffff },
        { VexaLookAndFeel::titleDarkEdgeColourId, 0x40000000 },
        { VexaLookAndFeel::textColourId, 0xffffffff },
        { VexaLookAndFeel::toggledTextColourId, 0xff000000 },
        { VexaLookAndFeel::redColourId, 0xffff0000 },
        { juce::Label::textColourId, 0xffffffff },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::PopupMenu::backgroundColourId, 0xff444444 },
        { juce::PopupMenu::highlightedBackgroundColourId, Colour (0xff1bbedf).withAlpha (0.2f).getARGB() },
        { juce::PopupMenu::highlightedTextColourId, 0xff1bbedf },
        { juce::ComboBox::textColourId, 0xff1bbedf },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightedTextColourId, 0xff000000 },
        { juce::CaretComponent::caretColourId, 0xffffffff },
        { juce::AlertWindow::backgroundColourId, 0xff2a2a2a },
        { juce::AlertWindow::outlineColourId, 0xff000000 },
        { juce::ProgressBar::foregroundColourId, 0xff1bbedf },
    };
    // A mismatch prints the colour id in hexadecimal, which tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // These three are static and need no instance, so their colours are checked apart from the
    // table of ids.
    EXPECT_EQ (VexaLookAndFeel::getLabelColour (true).getARGB(), 0xffbbbbbbu);
    EXPECT_EQ (VexaLookAndFeel::getLabelColour (false).getARGB(), 0xff282828u);
    EXPECT_EQ (VexaLookAndFeel::getHighlightColour().getARGB(), 0xffce9d35u);

    // The pop-up look answers the same JUCE ids with its own values: black instead of 0xff444444
    // behind the items, and the gold of getHighlightColour for both the text and the highlighted
    // row.
    VexaPopupLookAndFeel popup (16.0f);
    EXPECT_EQ (popup.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (popup.findColour (juce::PopupMenu::textColourId).getARGB(), 0xffce9d35u);
    EXPECT_EQ (popup.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffce9d35u);
}

// Checks the face behind each font rather than the name asked for, since a font whose face is
// missing can silently be drawn with another one.
TEST (VexaLookAndFeelTest, FontsComeFromTheEmbeddedFaces)
{
    VexaLookAndFeel lf;
    juce::ComboBox box;
    struct Case
    {
        juce::Font font;
        const char* family;
        const char* style;
        float height;
    };
    // The last two rows show the limit on the pop-up look's size: 16 is taken as given, while 3 is
    // too small and gives 14.
    const Case cases[] = {
        { lf.getTextFont(), "Roboto", "Regular", 14.0f },
        { lf.getTitleFont(), "Roboto", "Medium", 15.0f },
        { VexaLookAndFeel::getLabelFont(), "Roboto Condensed", "Medium", 14.0f },
        { VexaLookAndFeel::getArialFont(), "Liberation Sans", "Regular", 14.0f },
        { lf.getPopupMenuFont(), "Roboto Condensed", "Medium", 20.0f },
        { lf.getComboBoxFont (box), "Roboto", "Regular", 14.0f },
        { VexaPopupLookAndFeel (16.0f).getPopupMenuFont(), "Liberation Sans", "Regular", 16.0f },
        { VexaPopupLookAndFeel (3.0f).getPopupMenuFont(), "Liberation Sans", "Regular", 14.0f },
    };
    for (const auto& c : cases)
    {
        // Adds family, style and height to each failure message, because the assertions below are
        // shared by all rows.
        SCOPED_TRACE (c.family + juce::String (" ") + c.style + " " + juce::String (c.height));
        // The lines below dereference the typeface, so a null one has to end the test here.
        ASSERT_NE (c.font.getTypefacePtr(), nullptr);
        EXPECT_EQ (c.font.getTypefacePtr()->getName(), c.family);
        EXPECT_EQ (c.font.getTypefacePtr()->getStyle(), c.style);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        // The medium weight belongs to the face itself. A bold or italic flag on top would ask for
        // a different style than the embedded one.
        EXPECT_FALSE (c.font.isBold() || c.font.isItalic());
    }
}

// Constructs fonts by family name, as ordinary JUCE code does, and checks which embedded face each
// name leads to.
TEST (VexaLookAndFeelTest, NamedFamiliesMapToEmbeddedFaces)
{
    VexaLookAndFeel lf;
    // JUCE asks the default look for the typeface of a font made by name, so without this guard
    // the look under test would not be consulted.
    const DefaultLookAndFeel asDefault (lf);
    struct Case
    {
        const char* family;
        int styleFlags;
        const char* face;
        const char* faceStyle;
    };
    // The two TradeGothic rows share a beginning but need different faces, so the longer name must
    // not be caught by a match on the shorter. Style flags combine, bold with italic giving "Bold
    // Italic", and an unknown family gets Liberation Sans, not Roboto.
    const Case cases[] = {
        { "Arial", juce::Font::plain, "Liberation Sans", "Regular" },
        { "Arial", juce::Font::bold, "Liberation Sans", "Bold" },
        { "Arial", juce::Font::italic, "Liberation Sans", "Italic" },
        { "TradeGothic LT", juce::Font::plain, "Roboto", "Regular" },
        { "TradeGothic LT CondEighteen", juce::Font::plain, "Roboto Condensed", "Medium" },
        { "Helvetica Neue", juce::Font::bold | juce::Font::italic, "Roboto", "Bold Italic" },
        { "A family nobody has", juce::Font::plain, "Liberation Sans", "Regular" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        const juce::Font font (c.family, 14.0f, c.styleFlags);
        const auto face = font.getTypefacePtr();
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), c.face);
        EXPECT_EQ (face->getStyle(), c.faceStyle);
        // Five letters at height 14 are wider than 10 pixels in a face that has these glyphs; a
        // face without them could still pass the name checks.
        EXPECT_GT (font.getStringWidthFloat ("INPUT"), 10.0f);
    }

    // The rack asks for its family by style name.
    const auto light = VexaTypefaceCache::findTypeface ("Helvetica Neue", "Light");
    // "Light" can't be expressed with the plain, bold and italic flags used above, hence the
    // lookup by style name.
    ASSERT_NE (light, nullptr);
    EXPECT_EQ (light->getStyle(), "Light");
}

// Asks twice for a font from the same bytes and expects one shared typeface object.
TEST (VexaLookAndFeelTest, TypefaceCacheLoadsEachDataBlockOnce)
{
    const auto data = ArtworkResources::find (VexaTypefaceCache::labelFaceFile);
    // Without the embedded file the rest would only test the fallback face.
    ASSERT_TRUE (data.isValid());
    const auto first = VexaTypefaceCache::getFont (data.bytes, data.size);
    const auto second = VexaTypefaceCache::getFont (data.bytes, data.size);
    // Compares addresses, not names: two separate loads of the same data would have equal names
    // but different objects.
    EXPECT_EQ (first.getTypefacePtr().get(), second.getTypefacePtr().get());
    EXPECT_FLOAT_EQ (first.getHeight(), 14.0f);

    // Bytes that are no font give the fallback face rather than a font without glyphs.
    static const char notAFont[] = "not a font at all";
    // sizeof counts the closing zero, so 18 bytes are passed. The array is static and its address
    // stays valid after the test ends.
    const auto fallback = VexaTypefaceCache::getFont (notAFont, (int) sizeof (notAFont));
    ASSERT_NE (fallback.getTypefacePtr(), nullptr);
    EXPECT_EQ (fallback.getTypefacePtr()->getName(), "Liberation Sans");
}

// Checks that the toggle state alone changes both the background and the text of a button.
TEST (VexaLookAndFeelTest, TextButtonsShowTheirToggleState)
{
    VexaLookAndFeel lf;
    juce::TextButton button ("MUTE");
    // The button resolves its colours through its own look, so it has to use the one under test
    // even though the drawing methods are called directly.
    button.setLookAndFeel (&lf);
    button.setSize (118, 34);

    // Paints the background alone and samples the centre of the 118 x 34 button. The base colour
    // passed in is empty, and hover and pressed are both false, so the two results differ by the
    // toggle state only.
    const auto backgroundAt = [&] (bool toggled)
    {
        button.setToggleState (toggled, juce::dontSendNotification);
        auto image = canvas (118, 34);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, {}, false, false);
        return image.getPixelAt (59, 17);
    };
    const auto on = backgroundAt (true);
    const auto off = backgroundAt (false);
    // The lit state must be clearly more colourful; the margin of 0.3 leaves room for changes in
    // the artwork's shading.
    EXPECT_GT (on.getSaturation(), off.getSaturation() + 0.3f);

    // Text alone, on a mid grey: black when toggled, half-transparent white when off and disabled.
    const auto textRange = [&] (bool toggled, bool enabled)
    {
        // The state is set without a notification, so no click handling runs between the two
        // renderings.
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setEnabled (enabled);
        auto image = canvas (118, 34, Colour (0xff808080));
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
        return brightnessRange (image);
    };
    // The backdrop is about 0.50, so a darkest pixel below 0.1 can only be the black text.
    EXPECT_LT (textRange (true, true).first, 0.1f);
    const auto disabled = textRange (false, false);
    // Half-transparent white over the grey gives about 0.50 + 0.5 x 0.50 = 0.75. The upper limit
    // of 0.85 fails if the text is drawn fully white, the lower one of 0.6 if it is too faint.
    EXPECT_GT (disabled.second, 0.6f);
    EXPECT_LT (disabled.second, 0.85f);
    // Nothing may be darker than the backdrop's 0.50, which rules out black text or a shadow in
    // the disabled state.
    EXPECT_GE (disabled.first, 0.49f);

    // JUCE asserts that no component still refers to a look when the look is destroyed, so the
    // button gives up its reference here.
    button.setLookAndFeel (nullptr);
}

TEST (VexaLookAndFeelTest, ScrollBarsDrawOnlyVerticalArrowButtons)
{
    VexaLookAndFeel lf;
    juce::ScrollBar bar (true);
    // JUCE numbers the directions clockwise: 0 up, 1 right, 2 down, 3 left. Each gets a fresh
    // canvas, so an arrow can't be left over from the round before.
    for (int direction = 0; direction < 4; ++direction)
    {
        auto image = canvas (34, 22);
        juce::Graphics g (image);
        lf.drawScrollbarButton (g, bar, 34, 22, direction, true, false, false);
        EXPECT_EQ (anyVisiblePixel (image), direction == 0 || direction == 2) << "direction " << direction;
    }
}

// Compares the rendered bar with the fill artwork pixel by pixel along row 6, the middle of its 13
// rows, to find where the fill ends.
TEST (VexaLookAndFeelTest, BarSliderFillFollowsThePosition)
{
    VexaLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // The position is in pixels along the 253-pixel bar, as JUCE passes it, not a slider value.
    const auto render = [&] (float position)
    {
        auto image = canvas (253, 13);
        juce::Graphics g (image);
        lf.drawLinearSlider (g, 0, 0, 253, 13, position, 0.0f, 253.0f, juce::Slider::LinearBar, slider);
        return image;
    };
    // Reference for the comparisons. They use the same coordinates in both images, so the fill has
    // to be drawn unscaled from the bar's left edge.
    const auto fill = juce::ImageCache::getFromMemory (ArtworkResources::find ("bar_slider_fill.png").bytes,
                                                       ArtworkResources::find ("bar_slider_fill.png").size);
    ASSERT_TRUE (fill.isValid());

    // At position 0 a 3-pixel stub of the fill shows; past it the empty bar.
    const auto empty = render (0.0f);
    // The stub covers x = 0 to 2: pixel 1 lies inside it, and pixel 4 is past its end.
    EXPECT_EQ (empty.getPixelAt (1, 6), fill.getPixelAt (1, 6));
    EXPECT_NE (empty.getPixelAt (4, 6), fill.getPixelAt (4, 6));

    // Half way the fill reaches int(0.5 x 220) + 3 = 113 pixels.
    const auto half = render (126.5f);
    // 113 pixels end at x = 112, the last one that must match; x = 114 must already show the empty
    // bar.
    EXPECT_EQ (half.getPixelAt (112, 6), fill.getPixelAt (112, 6));
    EXPECT_NE (half.getPixelAt (114, 6), fill.getPixelAt (114, 6));
}

// Lays out the buttons in a title bar that starts at x = 10 and is 300 wide and 24 high, first at
// the left end and then at the right.
TEST (VexaLookAndFeelTest, TitleBarButtonsArePlacedInOrder)
{
    VexaLookAndFeel lf;
    // The window takes no buttons of its own and isn't put on the desktop; it only serves as an
    // argument.
    juce::DocumentWindow window ("Mixer", juce::Colours::black, 0, false);
    juce::TextButton close, minimise, maximise;

    lf.positionDocumentWindowButtons (window, 10, 0, 300, 24, &minimise, &maximise, &close, true);
    // On the left, close comes first, 4 pixels in at 10 + 4 = 14. Each next button is 18 + 4 = 22
    // further on, and (24 - 18) / 2 = 3 centres them vertically.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (14, 3, 18, 18));
    EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (36, 3, 18, 18));
    EXPECT_EQ (maximise.getBounds(), juce::Rectangle<int> (58, 3, 18, 18));

    lf.positionDocumentWindowButtons (window, 10, 0, 300, 24, &minimise, &maximise, &close, false);
    // On the right the row runs inwards from close: 10 + 300 - 18 - 2 = 290, then 22 less for
    // each, which puts maximise before minimise.
    EXPECT_EQ (close.getX(), 290);
    EXPECT_EQ (maximise.getX(), 268);
    EXPECT_EQ (minimise.getX(), 246);

    // A missing button leaves no gap.
    juce::TextButton onlyClose;
    lf.positionDocumentWindowButtons (window, 10, 0, 300, 24, nullptr, nullptr, &onlyClose, false);
    EXPECT_EQ (onlyClose.getX(), 290);
    juce::TextButton leftMinimise, leftClose;
    lf.positionDocumentWindowButtons (window, 0, 0, 300, 24, &leftMinimise, nullptr, &leftClose, true);
    // This bar starts at 0, so close takes x = 4 and minimise follows at 4 + 22 = 26.
    EXPECT_EQ (leftMinimise.getX(), 26);

    // The method returns a new button that the caller owns, so the pointer takes it at once.
    std::unique_ptr<juce::Button> titleButton (lf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (titleButton, nullptr);
    EXPECT_EQ (titleButton->getName(), "TitleButton");
    auto* imageButton = dynamic_cast<juce::ImageButton*> (titleButton.get());
    ASSERT_NE (imageButton, nullptr);
    // The artwork is 22 pixels wide while the button is laid out at 18, so this checks the image
    // itself and not the button's size.
    EXPECT_EQ (imageButton->getNormalImage().getWidth(), 22);
}

TEST (VexaLookAndFeelTest, ComboBoxDrawsBezelAndWhiteArrow)
{
    VexaLookAndFeel lf;
    juce::ComboBox box;
    box.setSize (120, 24);
    auto image = canvas (120, 24);
    {
        // The inner scope ends the Graphics before pixels are read.
        juce::Graphics g (image);
        // The button area passed in begins at x = 100 and is 20 wide, which leaves 0 to 99 for the
        // text.
        lf.drawComboBox (g, 120, 24, false, 100, 0, 20, 24, box);
    }
    // The bezel fills the text area; the arrow, drawn as a white shape, lies in the button area.
    EXPECT_EQ (image.getPixelAt (50, 12).getAlpha(), 255);
    EXPECT_LT (image.getPixelAt (50, 12).getBrightness(), 0.2f);
    // Counts fully opaque pixels only, so blended edges can't stand in for the arrow. A dark
    // button area without an arrow stays below 0.95.
    float brightest = 0.0f;
    for (int y = 0; y < 24; ++y)
        for (int x = 100; x < 120; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
    EXPECT_GT (brightest, 0.95f);
}

// Measures a text item and a separator with no standard height given (0), then draws the separator
// at the height it asked for.
TEST (VexaLookAndFeelTest, PopupSeparatorKeepsTextItemHeightAndIsGold)
{
    VexaPopupLookAndFeel lf (16.0f);
    int textWidth = 0, textHeight = 0, separatorWidth = 0, separatorHeight = 0;
    lf.getIdealPopupMenuItemSize ("DmyTxt", false, 0, textWidth, textHeight);
    lf.getIdealPopupMenuItemSize ({}, true, 0, separatorWidth, separatorHeight);
    EXPECT_EQ (separatorHeight, textHeight);
    EXPECT_GT (separatorHeight, 10);

    auto image = canvas (100, separatorHeight);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, { 0, 0, 100, separatorHeight }, true, true, false, false, false, {}, {}, nullptr,
                              nullptr);
    }
    // Gold has more red than blue; the alpha limit shows that a line is there at all.
    const auto middle = image.getPixelAt (50, separatorHeight / 2);
    EXPECT_GT (middle.getAlpha(), 100);
    EXPECT_GT (middle.getRed(), middle.getBlue());
    // The line stops short of the item's left edge, so x = 2 stays transparent.
    EXPECT_EQ (image.getPixelAt (2, separatorHeight / 2).getAlpha(), 0);
}

// Puts real widgets on one panel, renders them together and looks for each widget's typical
// colours at known places.
TEST (VexaLookAndFeelTest, DialogWidgetsRenderFromTheArtwork)
{
    VexaLookAndFeel lf;
    // The widgets are given no look of their own and therefore fall back to the default one.
    const DefaultLookAndFeel asDefault (lf);

    struct Panel : juce::Component
    {
        explicit Panel (VexaLookAndFeel& l)
            : lf (l)
        {
        }
        void paint (juce::Graphics& g) override
        {
            g.setTiledImageFill (testAccess (lf).getBackgroundImage(), 0, 0, 1.0f);
            g.fillAll();
            lf.drawBezel (g, 10, 240, 150, 24, 1.0f);
        }
        VexaLookAndFeel& lf;
    } panel (lf);
    panel.setSize (420, 280);

    juce::GroupComponent group ("group", "PLUG-IN WINDOWS");
    juce::ToggleButton ticked ("Always On Top"), unticked ("Enable");
    ticked.setToggleState (true, juce::dontSendNotification);
    juce::TextButton identify ("Identify"), selected ("Selected");
    selected.setToggleState (true, juce::dontSendNotification);
    juce::ComboBox combo;
    combo.addItem ("44.1 kHz", 1);
    combo.setSelectedId (1);
    juce::ScrollBar scrollBar (true);
    scrollBar.setRangeLimits (0, 100);
    scrollBar.setCurrentRange (20, 30);
    for (auto* c : std::initializer_list<juce::Component*> { &group, &ticked, &unticked, &identify, &selected, &combo,
                                                             &scrollBar })
        panel.addAndMakeVisible (c);
    group.setBounds (10, 10, 300, 90);
    ticked.setBounds (20, 30, 200, 30);
    unticked.setBounds (20, 60, 200, 30);
    identify.setBounds (10, 110, 118, 34);
    selected.setBounds (140, 110, 118, 34);
    combo.setBounds (10, 160, 180, 32);
    scrollBar.setBounds (380, 10, 34, 260);

    // At scale 1.0 a pixel in the image has the same coordinates as in the panel, which the checks
    // below rely on. A snapshot needs no window on the desktop.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("rendered");
    folder.createDirectory();
    juce::FileOutputStream out (folder.getChildFile ("look-and-feel-widgets.png"));
    if (out.openedOk())
    {
        // JUCE opens an existing file for appending, so the old picture is cut off before the new
        // one is written.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The group title in the accent colour over its header strip.
    bool accentInTitle = false;
    // Looks for one pixel near the accent 0xff1bbedf, that is red 27, green 190 and blue 223, and
    // stops at the first.
    for (int x = 23; x < 150 && ! accentInTitle; ++x)
        for (int y = 10; y < 24 && ! accentInTitle; ++y)
        {
            const auto p = image.getPixelAt (x, y);
            accentInTitle = p.getBlue() > 150 && p.getGreen() > 120 && p.getRed() < 100;
        }
    EXPECT_TRUE (accentInTitle);
    // The ticked box shows its cyan tick, the unticked one none; the selected button its lit image.
    const auto tickArea = [&] (int top)
    {
        // Counts strongly blue pixels in a 24 x 24 square at the left of a toggle button; the
        // callers pass a top 3 pixels below the button's own.
        int cyan = 0;
        for (int y = top; y < top + 24; ++y)
            for (int x = 24; x < 48; ++x)
                if (image.getPixelAt (x, y).getBlue() > 150 && image.getPixelAt (x, y).getRed() < 100)
                    ++cyan;
        return cyan;
    };
    EXPECT_GT (tickArea (33), tickArea (63) + 10);
    // Both points lie 10 pixels in and 5 down from their button's corner, so they compare the same
    // spot of the lit and the unlit image.
    EXPECT_GT (image.getPixelAt (150, 115).getSaturation(), image.getPixelAt (20, 115).getSaturation() + 0.3f);
    // The scroll bar's thumb lies over its track, in the right-hand 24 pixels of the bar.
    int thumbPixels = 0;
    // Skips 22 pixels at each end for the arrow buttons, leaving 216 rows, and samples the column
    // 22 pixels into the bar.
    for (int y = 10 + 22; y < 10 + 260 - 22; ++y)
        if (image.getPixelAt (380 + 22, y).getBrightness() > 0.35f)
            ++thumbPixels;
    // The visible range is 30 of 100, so a proportional thumb would take about 65 of the 216 rows.
    // The wide limits catch a missing thumb or one that fills the track.
    EXPECT_GT (thumbPixels, 15);
    EXPECT_LT (thumbPixels, 120);
}

TEST (VexaLookAndFeelTest, FileChooserTextIsLightOnItsDarkBackground)
{
    VexaLookAndFeel look;
    DefaultLookAndFeel installed (look);

    // WCAG contrast ratio of two opaque colours.
    const auto luminance = [] (Colour c)
    {
        // Turns an 8-bit sRGB channel into linear light; the very dark end uses a straight line
        // instead of the power curve.
        const auto channel = [] (juce::uint8 v)
        {
            const auto x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto contrast = [&] (Colour a, Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        // Takes the lighter colour as the numerator, so the order of arguments doesn't matter.
        // Equal colours give 1, and white on black gives 1.05 / 0.05 = 21.
        return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
    };

    juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles,
                                        juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
    // The dialog gets the look's alert background, so the title is judged against the colour it
    // really stands on.
    const auto background = look.findColour (juce::AlertWindow::backgroundColourId);
    juce::FileChooserDialogBox box ("Save Session As", {}, browser, false, background);
    box.setSize (600, 500);

    // 4.5 is the least ratio that WCAG level AA asks for normal-sized text.
    EXPECT_GE (contrast (box.findColour (juce::FileChooserDialogBox::titleTextColourId), background), 4.5);
    EXPECT_GE (contrast (browser.findColour (juce::FileBrowserComponent::currentPathBoxTextColourId),
                         browser.findColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId)),
               4.5);

    // The picture is written only when the variable is set. It has to hold an absolute path, which
    // juce::File expects.
    if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile ("file-chooser.png");
        // Deleted first because the stream would otherwise append to an older picture.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (box.createComponentSnapshot (box.getLocalBounds()), out);
    }
}
