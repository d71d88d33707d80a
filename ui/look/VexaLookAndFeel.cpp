/*
 * Paints the framework's widgets from embedded pictures and typefaces. The constructor loads these
 * once into members and fills the colour table; when the framework asks for a widget to be
 * painted, the draw methods pick a picture by the widget's state and read the members without
 * changing them. Wide or tall pictures are cut into fixed ends and a repeated middle, so they fit
 * other sizes without distorting the ends. Pictures sit in arrays whose order must match the index
 * sums in the draw methods. Fonts are built on request from the loaded faces, and cases without
 * pictures go to LookAndFeel_V2 or a flat colour.
 */
#include "ui/look/VexaLookAndFeel.h"

#include "ui/look/ArtworkResources.h"
#include "ui/look/MenuBarMnemonics.h"
#include "ui/look/VexaTypefaceCache.h"

using namespace juce;

namespace
{
/** An embedded picture, decoded once per process through the framework's image cache. */
Image artwork (const char* fileName)
{
    // The cache recognises a picture by the address of its bytes, so asking for the same embedded
    // file again can share the decoded pixels. A name that is not found gives a null Image, which
    // callers test with isValid().
    const auto data = ArtworkResources::find (fileName);
    return data.isValid() ? ImageCache::getFromMemory (data.bytes, data.size) : Image();
}

// Falls back to the framework's default font when the face is null, so callers get a usable font
// of the requested height either way.
Font fontOf (const Typeface::Ptr& face, float height)
{
    return (face != nullptr ? Font (face) : Font()).withHeight (height);
}

/** Index into a normal / mouse-over / pressed image set. */
int stateIndex (bool over, bool down)
{
    // Being down counts only while the pointer is over the control: a button held down with the
    // pointer dragged off it shows picture 0, the normal one.
    if (over && down)
        return 2;
    return over ? 1 : 0;
}

/** Tiles a vertical band of an image along x over [x, x + width), each tile stretched to the height. */
void tileAcross (Graphics& g, const Image& image, int sourceX, int sourceWidth, int x, int y, int width, int height)
{
    // The width test also keeps the loop below finite: a picture no wider than its two ends leaves
    // a middle of zero or less, and the cursor would never move forward.
    if (! image.isValid() || sourceWidth <= 0)
        return;
    for (int cursor = x; cursor < x + width; cursor += sourceWidth)
    {
        // The last tile is cropped rather than squeezed, since source and target take the same
        // width: filling 50 pixels from a 20-pixel band draws 20, 20 and 10.
        const auto tile = jmin (sourceWidth, x + width - cursor);
        g.drawImage (image, cursor, y, tile, height, sourceX, 0, tile, image.getHeight());
    }
}

/** Tiles a horizontal band of an image along y over [y, y + height), each tile at the image's width. */
void tileDown (Graphics& g, const Image& image, int sourceY, int sourceHeight, int x, int y, int height)
{
    // As in tileAcross, a band of zero height or less has to stop here, or the cursor would not
    // advance.
    if (! image.isValid() || sourceHeight <= 0)
        return;
    for (int cursor = y; cursor < y + height; cursor += sourceHeight)
    {
        // Source and target heights are equal, so the pattern keeps its scale and the last tile is
        // cut off at the end of the area.
        const auto tile = jmin (sourceHeight, y + height - cursor);
        g.drawImage (image, x, cursor, image.getWidth(), tile, 0, sourceY, image.getWidth(), tile);
    }
}

// The tiles are anchored at the origin of the graphics context, not at the area's corner, so
// neighbouring areas filled in one paint join without a seam. Without the picture the area turns
// flat grey. The fill stays set afterwards, so a caller must choose its own colour before drawing
// on top.
void fillTiled (Graphics& g, const Image& image, Rectangle<int> area)
{
    if (image.isValid())
        g.setTiledImageFill (image, 0, 0, 1.0f);
    else
        g.setColour (Colour (0xff444444));
    g.fillRect (area);
}
} // namespace

VexaLookAndFeel::VexaLookAndFeel()
{
    setColour (PopupMenu::backgroundColourId, Colour (176, 224, 240));

    backgroundTexture = artwork ("background_texture.png");
    titleBarImage = artwork ("title_bar.png");
    barSliderFill = artwork ("bar_slider_fill.png");
    barSliderBackground = artwork ("bar_slider_background.png");
    // The order is state times two plus the toggle bit, as drawButtonBackground computes it:
    // mouse-over and toggled on is 1 * 2 + 1 = 3, the "over_on" file. Moving an entry swaps
    // pictures without any error.
    const char* buttonFiles[] = { "text_button_normal_off.png",  "text_button_normal_on.png",
                                  "text_button_over_off.png",    "text_button_over_on.png",
                                  "text_button_pressed_off.png", "text_button_pressed_on.png" };
    for (int i = 0; i < 6; ++i)
        buttonImages[i] = artwork (buttonFiles[i]);
    scrollTrack = artwork ("scrollbar_track.png");
    scrollThumbs[0] = artwork ("scrollbar_thumb_normal.png");
    scrollThumbs[1] = artwork ("scrollbar_thumb_over.png");
    scrollThumbs[2] = artwork ("scrollbar_thumb_pressed.png");
    // Three states of the up arrow, then three of the down arrow; drawScrollbarButton adds 3 for
    // down, so down and pressed is 3 + 2 = 5.
    const char* arrowFiles[] = { "scrollbar_up_normal.png",   "scrollbar_up_over.png",   "scrollbar_up_pressed.png",
                                 "scrollbar_down_normal.png", "scrollbar_down_over.png", "scrollbar_down_pressed.png" };
    for (int i = 0; i < 6; ++i)
        scrollArrows[i] = artwork (arrowFiles[i]);
    groupHeader = artwork ("group_header.png");
    // Unticked states come first and ticked ones start at 3, the offset that drawToggleButton adds
    // for a button that is on.
    const char* tickFiles[] = { "tick_box_unticked_normal.png",  "tick_box_unticked_over.png",
                                "tick_box_unticked_pressed.png", "tick_box_ticked_normal.png",
                                "tick_box_ticked_over.png",      "tick_box_ticked_pressed.png" };
    for (int i = 0; i < 6; ++i)
        tickBoxes[i] = artwork (tickFiles[i]);
    comboArrows[0] = artwork ("combo_arrow_normal.png");
    comboArrows[1] = artwork ("combo_arrow_pressed.png");
    bezel = artwork ("bezel.png");

    // Holding the three faces here keeps them loaded for as long as this object lives, so the font
    // getters can make a new Font on each call without loading anything.
    textFace = VexaTypefaceCache::getEmbeddedTypeface (VexaTypefaceCache::textFaceFile);
    titleFace = VexaTypefaceCache::getEmbeddedTypeface (VexaTypefaceCache::titleFaceFile);
    labelFace = VexaTypefaceCache::getEmbeddedTypeface (VexaTypefaceCache::labelFaceFile);

    const Colour accent (0xff1bbedf);
    const Colour text (0xffffffff);
    setColour (accentColourId, accent);
    setColour (titleLightEdgeColourId, Colour (0x1affffff));
    setColour (titleDarkEdgeColourId, Colour (0x40000000));
    setColour (textColourId, text);
    setColour (toggledTextColourId, Colour (0xff000000));
    setColour (redColourId, Colour (0xffff0000));

    setColour (Label::textColourId, text);
    setColour (ListBox::textColourId, text);
    setColour (TextButton::textColourOffId, text);
    setColour (TextButton::textColourOnId, text);
    setColour (ToggleButton::textColourId, text);
    setColour (PopupMenu::backgroundColourId, Colour (0xff444444));
    setColour (PopupMenu::highlightedBackgroundColourId, accent.withAlpha (0.2f));
    setColour (PopupMenu::highlightedTextColourId, accent);
    setColour (PopupMenu::textColourId, text);
    setColour (ComboBox::textColourId, accent);
    // Fully transparent, so a text editor that gains the focus shows no coloured outline.
    setColour (TextEditor::focusedOutlineColourId, Colour (0x00000000));
    setColour (TextEditor::highlightColourId, accent);
    setColour (TextEditor::highlightedTextColourId, Colours::black);
    setColour (CaretComponent::caretColourId, text);
    setColour (AlertWindow::backgroundColourId, Colour (42, 42, 42));
    setColour (AlertWindow::textColourId, text);
    setColour (AlertWindow::outlineColourId, Colours::black);
    setColour (ProgressBar::foregroundColourId, accent);
    // The file chooser sits on the alert background: its title and path take the light text as well.
    setColour (FileChooserDialogBox::titleTextColourId, text);
    setColour (FileBrowserComponent::currentPathBoxBackgroundColourId, Colour (0xff1e1e1e));
    setColour (FileBrowserComponent::currentPathBoxTextColourId, text);
    setColour (FileBrowserComponent::currentPathBoxArrowColourId, text);

    // Fonts resolved before this look-and-feel existed may have come from the system; resolve them again.
    Typeface::clearTypefaceCache();
}

VexaLookAndFeel::~VexaLookAndFeel() = default;

Colour VexaLookAndFeel::getLabelColour (bool bright)
{
    return bright ? Colour (0xffbbbbbb) : Colour (0xff282828);
}

Colour VexaLookAndFeel::getHighlightColour()
{
    return Colour (0xffce9d35);
}

Font VexaLookAndFeel::getLabelFont()
{
    // A static method has no access to the labelFace member, so the embedded file is looked up by
    // name here.
    const auto data = ArtworkResources::find (VexaTypefaceCache::labelFaceFile);
    return VexaTypefaceCache::getFont (data.bytes, data.size);
}

Font VexaLookAndFeel::getArialFont()
{
    return fontOf (VexaTypefaceCache::findTypeface ("Arial", "Regular"), 14.0f);
}

// Made on each call rather than kept in a static: a font held past the framework's shutdown would keep its
// typeface's glyphs alive after the leak checks ran. The typefaces themselves are loaded once.
Font VexaLookAndFeel::getTextFont() const
{
    return fontOf (textFace, 14.0f);
}

Font VexaLookAndFeel::getTitleFont() const
{
    return fontOf (titleFace, 15.0f);
}

Typeface::Ptr VexaLookAndFeel::getTypefaceForFont (const Font& font)
{
    // The program's own faces come first; only a font they do not cover reaches the framework,
    // which may take a system typeface.
    if (auto face = VexaTypefaceCache::findTypefaceFor (font))
        return face;
    return LookAndFeel_V2::getTypefaceForFont (font);
}

void VexaLookAndFeel::drawBezel (Graphics& g, int x, int y, int width, int height, float opacity) const
{
    if (! bezel.isValid())
        return;

    // Pictures are drawn with the alpha of the current colour, so the opacity is passed through
    // setColour; the saved state gives the caller its own colour back.
    const Graphics::ScopedSaveState state (g);
    g.setColour (Colours::white.withAlpha (opacity));
    const auto end = 10;
    const auto imageHeight = bezel.getHeight();
    g.drawImage (bezel, x, y, end, height - 2, 0, 0, end, imageHeight);
    g.drawImage (bezel, x + width - end, y, end, height - 2, bezel.getWidth() - end, 0, end, imageHeight);
    // The middle starts after the left end and leaves room for the right one: a 100-pixel bezel
    // gets 80 pixels of repeated middle from x + 10.
    tileAcross (g, bezel, end, bezel.getWidth() - 2 * end, x + end, y, width - 2 * end, height);
}

void VexaLookAndFeel::drawDialogBackground (Graphics& g, int width, int height) const
{
    g.setTiledImageFill (backgroundTexture, 0, 0, 1.0f);
    g.fillAll();
    // Light on the top and left and dark on the bottom and right makes the face look raised. Both
    // edge colours are translucent, so the bevel has to come after the texture it tints.
    drawBevel (g, 0, 0, width, height, 1, findColour (titleLightEdgeColourId), findColour (titleDarkEdgeColourId), true,
               true);
}

void VexaLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Must agree with the order of the file list in the constructor: pressed and toggled off is 2
    // * 2 + 0 = 4.
    const auto& image = buttonImages[stateIndex (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown) * 2
                                     + (button.getToggleState() ? 1 : 0)];
    if (! image.isValid())
        return;

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // Both ends are 20 pixels wide. On a button narrower than 40 the middle width is negative, so
    // tileAcross draws nothing and the two ends overlap.
    const auto end = 20;
    g.drawImage (image, 0, 0, end, height, 0, 0, end, image.getHeight());
    g.drawImage (image, width - end, 0, end, height, image.getWidth() - end, 0, end, image.getHeight());
    tileAcross (g, image, end, image.getWidth() - 2 * end, end, 0, width - 2 * end, height);
}

void VexaLookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // A toggled button takes its text colour from this look rather than from the button and keeps
    // it at full strength when disabled; an untoggled one uses the button's own colour and fades
    // to half.
    if (button.getToggleState())
        g.setColour (findColour (toggledTextColourId));
    else
        g.setColour (button.findColour (TextButton::textColourOnId).withAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The margin above and below is 30% of the height but at most 4 pixels: a height of 10 gives
    // 3, while 24 would give 7 and is held to 4, leaving 16 for the text.
    const auto inset = jmin (4, roundToInt (button.getHeight() * 0.3f));
    // Moves the text down one pixel under the same condition that makes stateIndex choose the
    // pressed picture, so face and text change together.
    const auto y = inset + (shouldDrawButtonAsDown && shouldDrawButtonAsHighlighted ? 1 : 0);
    g.drawFittedText (button.getButtonText(), 0, y, button.getWidth(), button.getHeight() - 2 * inset,
                      Justification::centred, 2, 0.7f);
}

void VexaLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                        bool shouldDrawButtonAsDown)
{
    // The same rule as stateIndex: a press with the pointer off the button looks normal. With the
    // offset of 3 for a ticked box, ticked and mouse-over is 3 + 1 = 4.
    const auto state = shouldDrawButtonAsHighlighted ? (shouldDrawButtonAsDown ? 2 : 1) : 0;
    const auto& box = tickBoxes[(button.getToggleState() ? 3 : 0) + state];
    // The picture is scaled to 24 x 24 and centred vertically, at y = 3 in a 30-pixel button. It
    // ends at x = 28, which is why the text below starts at 29; the text's width of the button
    // less 31 leaves 2 pixels free on the right.
    g.drawImage (box, 4, (button.getHeight() - 24) / 2, 24, 24, 0, 0, box.getWidth(), box.getHeight());

    g.setColour (button.findColour (ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (getTextFont());
    g.drawFittedText (button.getButtonText(), 29, 4, button.getWidth() - 31, button.getHeight() - 8,
                      Justification::centredLeft, 10, 0.7f);
}

void VexaLookAndFeel::drawScrollbarButton (Graphics& g, ScrollBar&, int, int height, int buttonDirection, bool,
                                           bool isMouseOverButton, bool isButtonDown)
{
    // Only up (0) and down (2) buttons have pictures; left and right buttons draw nothing.
    if (buttonDirection != 0 && buttonDirection != 2)
        return;
    const auto& image = scrollArrows[(buttonDirection == 2 ? 3 : 0) + stateIndex (isMouseOverButton, isButtonDown)];
    // The same height goes to source and target, so a button shorter than the picture cuts off its
    // lower part instead of squashing it.
    if (image.isValid())
        g.drawImage (image, 9, 0, image.getWidth(), jmin (height, image.getHeight()), 0, 0, image.getWidth(),
                     jmin (height, image.getHeight()));
}

void VexaLookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                     bool isMouseDown)
{
    // The pictures are of a vertical bar; a horizontal one keeps the framework's drawing over the texture.
    fillTiled (g, backgroundTexture, { 0, 0, bar.getWidth(), bar.getHeight() });
    if (! isScrollbarVertical)
    {
        LookAndFeel_V2::drawScrollbar (g, bar, x, y, width, height, false, thumbStartPosition, thumbSize, isMouseOver,
                                       isMouseDown);
        return;
    }

    // The track takes the right-hand 24 pixels: at the default width of 34 it starts at x = 10 and
    // the texture shows to its left.
    const auto trackX = width - 24;
    if (scrollTrack.isValid())
    {
        const Graphics::ScopedSaveState state (g);
        // The framework passes the run between the two arrow buttons as the height, so the track
        // starts one button size down. In a bar 200 high with 22-pixel buttons, the height is 156
        // and the track covers 22 to 178.
        g.reduceClipRegion (trackX, getScrollbarButtonSize (bar), 24, height);
        g.setTiledImageFill (scrollTrack, trackX, 0, 1.0f);
        g.fillRect (trackX, getScrollbarButtonSize (bar), 24, height);
    }

    // Unlike stateIndex, a press counts here without the pointer being over the bar, so a thumb
    // keeps its pressed picture while it is dragged with the pointer outside.
    const auto& thumb = scrollThumbs[isMouseDown ? 2 : (isMouseOver ? 1 : 0)];
    // A size of zero means there is no thumb to show; the track stays as it was drawn.
    if (thumbSize <= 0 || ! thumb.isValid())
        return;
    const auto end = 20;
    const auto middleHeight = thumb.getHeight() - 2 * end;
    g.drawImage (thumb, trackX, thumbStartPosition, thumb.getWidth(), end, 0, 0, thumb.getWidth(), end);
    // Only the part between the 20-pixel ends is repeated: a thumb of 100 gets 60 pixels of
    // middle. Below 40 tileDown has nothing to fill and the ends overlap.
    tileDown (g, thumb, end, middleHeight, trackX, thumbStartPosition + end, thumbSize - 2 * end);
    g.drawImage (thumb, trackX, thumbStartPosition + thumbSize - end, thumb.getWidth(), end, 0, thumb.getHeight() - end,
                 thumb.getWidth(), end);
}

void VexaLookAndFeel::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    fillTiled (g, backgroundTexture, { 0, 0, width, height });
    g.setColour (Colours::black);
    g.drawRect (0, 0, width, height, 1);
}

Font VexaLookAndFeel::getPopupMenuFont()
{
    return fontOf (labelFace, 20.0f);
}

void VexaLookAndFeel::drawMenuBarBackground (Graphics& g, int width, int height, bool, MenuBarComponent& menuBar)
{
    // A disabled bar is a flat colour with neither texture nor border, which sets it apart from an
    // enabled one.
    if (! menuBar.isEnabled())
    {
        g.fillAll (findColour (PopupMenu::backgroundColourId));
        return;
    }
    fillTiled (g, backgroundTexture, { 0, 0, width, height });
    g.setColour (Colours::black);
    g.drawRect (0, 0, width, height, 1);
}

Font VexaLookAndFeel::getMenuBarFont (MenuBarComponent& menuBar, int, const String&)
{
    // Follows the bar's height, so a bar of 25 pixels gives a font of 20. drawMenuBarItem measures
    // with this same font, which keeps the underline under its letter.
    return getPopupMenuFont().withHeight ((float) menuBar.getHeight() * 0.8f);
}

void VexaLookAndFeel::drawMenuBarItem (Graphics& g, int width, int height, int itemIndex, const String& itemText,
                                       bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                                       MenuBarComponent& menuBar)
{
    // Has to run first: it paints the highlight and the name, and leaves the name's colour set in
    // the graphics context. The underline below sets no colour of its own and so matches the text,
    // highlighted or not.
    LookAndFeel_V2::drawMenuBarItem (g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen, isMouseOverBar,
                                     menuBar);

    auto* model = menuBar.getModel();

    if (model == nullptr || ! menuBar.isEnabled())
        return;

    // A letter depends on the names before it, so the whole list is worked out and then indexed;
    // the item's own text would not be enough.
    const auto letter = MenuBarMnemonics::positions (model->getMenuBarNames())[(size_t) itemIndex];

    if (letter < 0)
        return;

    // The text is drawn centred in one line: the underline goes beneath the letter's place in it.
    const auto font = getMenuBarFont (menuBar, itemIndex, itemText);
    const auto textX = ((float) width - font.getStringWidthFloat (itemText)) * 0.5f;
    const auto letterX = textX + font.getStringWidthFloat (itemText.substring (0, letter));
    const auto letterWidth = font.getStringWidthFloat (itemText.substring (letter, letter + 1));
    // A line centred in the height has its baseline at half of height + ascent - descent; 1.5
    // pixels more put the underline just below it. With height 25, ascent 15 and descent 5 that is
    // 17.5 + 1.5 = 19.
    const auto baseline = ((float) height + font.getAscent() - font.getDescent()) * 0.5f + 1.5f;
    g.fillRect (letterX, baseline, letterWidth, 1.0f);
}

std::unique_ptr<FocusOutline> VexaLookAndFeel::createFocusOutlineForComponent (Component&)
{
    // Two pixels of light blue a pixel or two off the control: it reads on the dark panels, the light plates and
    // the blue default button alike.
    struct Ring : public FocusOutline::OutlineWindowProperties
    {
        // The outline is a component separate from the control, placed in screen coordinates, so
        // it can extend 4 pixels beyond the control on each side without being clipped by it.
        Rectangle<int> getOutlineBounds (Component& focused) override { return focused.getScreenBounds().expanded (4); }

        void drawOutline (Graphics& g, int width, int height) override
        {
            g.setColour (Colour (0xff4fc3f7));
            // A 2-pixel stroke is centred on its path, so drawing it 1 pixel inside keeps it
            // whole. It covers the outer 2 of the 4 extra pixels and leaves a gap of 2 around the
            // control.
            g.drawRoundedRectangle (Rectangle<float> ((float) width, (float) height).reduced (1.0f), 3.0f, 2.0f);
        }
    };

    return std::make_unique<FocusOutline> (std::make_unique<Ring>());
}

void VexaLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                    int buttonW, int buttonH, ComboBox& box)
{
    const auto opacity = box.isEnabled() ? 1.0f : 0.5f;
    // The bezel stops where the arrow button begins, so the two pictures do not overlap.
    drawBezel (g, 0, 1, width - buttonW, height + 1, opacity);

    const auto& arrow = comboArrows[isButtonDown ? 1 : 0];
    if (! arrow.isValid())
        return;
    const Graphics::ScopedSaveState state (g);
    g.setColour (Colours::white.withAlpha (opacity));
    // The last argument fills the picture's alpha channel with the current colour, so the arrow
    // appears as a white shape and the picture's own colours are not used. The placement keeps it
    // at the top left and shrinks it if needed, but does not enlarge it.
    g.drawImageWithin (arrow, buttonX, buttonY, buttonW, buttonH + 1,
                       RectanglePlacement::xLeft | RectanglePlacement::yTop | RectanglePlacement::onlyReduceInSize,
                       true);
}

Font VexaLookAndFeel::getComboBoxFont (ComboBox&)
{
    return fontOf (textFace, 14.0f);
}

void VexaLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, Slider::SliderStyle style,
                                        Slider& slider)
{
    // Only the LinearBar style has pictures here; other styles keep the framework's drawing.
    if (style != Slider::LinearBar)
    {
        LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    if (barSliderBackground.isValid())
        g.drawImageAt (barSliderBackground, 0, 0);
    if (barSliderFill.isValid() && width > 0)
    {
        // The position is scaled from the slider's width to 220 pixels, plus 3: at 100 of 200 the
        // fill is 110 + 3 = 113 wide. At position 0 the 3 pixels remain, and the picture's own
        // width is the upper limit. The test for width above guards the division.
        const auto fillWidth = jmin (barSliderFill.getWidth(), (int) (sliderPos / (float) width * 220.0f) + 3);
        // Source and target sizes are equal, so a growing value uncovers more of the picture
        // instead of stretching it.
        g.drawImage (barSliderFill, 0, 0, fillWidth, barSliderFill.getHeight(), 0, 0, fillWidth,
                     barSliderFill.getHeight());
    }
}

Label* VexaLookAndFeel::createSliderTextBox (Slider& slider)
{
    const auto bar = slider.getSliderStyle() == Slider::LinearBar;
    // The slider that asked for the label takes ownership of it, so it is not deleted here.
    auto* label = new Label ("n", {});
    label->setFont (fontOf (titleFace, 12.0f));
    label->setJustificationType (Justification::centredRight);
    label->setColour (Label::textColourId, findColour (accentColourId));
    // On a bar slider the text lies over the bar, so its background is clear and the fill shows
    // through. The TextEditor colours below apply while a value is being typed; there a bar keeps
    // a background of 0.7 alpha to make the digits readable.
    label->setColour (Label::backgroundColourId,
                      bar ? Colours::transparentBlack : slider.findColour (Slider::textBoxBackgroundColourId));
    label->setColour (Label::outlineColourId, Colours::transparentBlack);
    label->setColour (TextEditor::textColourId, slider.findColour (Slider::textBoxTextColourId));
    label->setColour (TextEditor::backgroundColourId,
                      slider.findColour (Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (TextEditor::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));
    return label;
}

namespace
{
// Used both to size a tooltip and to draw it. The font and the 400-pixel limit must be the same
// for both, or the lines would break differently from the size that was reserved; the colour does
// not affect the size, so getTooltipBounds can pass any.
TextLayout layOutTooltip (const String& text, Colour colour)
{
    AttributedString s;
    s.setJustification (Justification::centred);
    s.append (text, VexaLookAndFeel::getArialFont().withHeight (15.0f), colour);
    TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}
} // namespace

void VexaLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    g.fillAll (findColour (TooltipWindow::backgroundColourId));
    g.setColour (findColour (TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    layOutTooltip (text, findColour (TooltipWindow::textColourId))
        .draw (g, Rectangle<float> ((float) width, (float) height));
}

Rectangle<int> VexaLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos,
                                                  Rectangle<int> parentArea)
{
    // Sized for the tip's own font, with the framework's margins and placement.
    const auto layout = layOutTooltip (tipText, Colours::black);
    // The text is drawn centred, so the extra 14 and 6 pixels become margins of about 7 at each
    // side and 3 above and below.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);
    // The tip goes to the side of the pointer that has more room. In a parent 1000 wide, a tip of
    // 100 starts at 124 for a pointer at 100, but at 900 - 112 = 788 for a pointer at 900. The
    // final constraint moves it back inside if it still sticks out.
    return Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                           screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void VexaLookAndFeel::drawDocumentWindowTitleBar (DocumentWindow& window, Graphics& g, int width, int height,
                                                  int titleSpaceX, int titleSpaceW, const Image*,
                                                  bool drawTitleTextOnLeft)
{
    fillTiled (g, titleBarImage, { 0, 0, width, height });

    g.setColour (findColour (titleLightEdgeColourId));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) (height - 2));
    g.setColour (findColour (titleDarkEdgeColourId));
    g.drawLine ((float) (width - 1), 1.0f, (float) (width - 3), (float) (height - 1));
    g.setColour (Colours::black);
    g.fillRect (0, height - 1, width, 1);

    const auto font = getTitleFont();
    g.setFont (font);
    g.setColour (findColour (Label::textColourId));
    const auto title = window.getName();
    // A title longer than its space is limited to that space and drawn with an ellipsis. This also
    // keeps the shift to the left below from going past titleSpaceX.
    const auto textWidth = jmin (font.getStringWidth (title), titleSpaceW);
    auto textX = drawTitleTextOnLeft ? titleSpaceX : jmax (titleSpaceX, (width - textWidth) / 2);
    // The title is centred on the whole bar and then moved clear of the buttons if need be: with a
    // bar of 300, a text of 100 and a space from 10 to 180, the centred x of 100 becomes 80.
    textX = jmin (textX, titleSpaceX + titleSpaceW - textWidth);
    g.drawText (title, textX, 0, textWidth, height, Justification::centredLeft, true);
}

Button* VexaLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const char* kind = nullptr;
    switch (buttonType)
    {
        case DocumentWindow::minimiseButton: kind = "minimise"; break;
        case DocumentWindow::maximiseButton: kind = "maximise"; break;
        case DocumentWindow::closeButton: kind = "close"; break;
        default: return nullptr;
    }
    // Builds names such as "title_close_over.png". The temporary String lives until artwork
    // returns, so its raw character pointer is valid for the whole call.
    const auto image = [kind] (const char* state)
    { return artwork ((String ("title_") + kind + "_" + state + ".png").toRawUTF8()); };
    auto* button = new ImageButton ("TitleButton");
    // The first flag stops the button from taking its size from the picture, since
    // positionDocumentWindowButtons sets it; the next two let the picture scale with the button
    // and keep its proportions. The clear overlays mean that drawImageButton adds no tint.
    button->setImages (false, true, true, image ("normal"), 1.0f, Colours::transparentBlack, image ("over"), 1.0f,
                       Colours::transparentBlack, image ("pressed"), 1.0f, Colours::transparentBlack);
    return button;
}

void VexaLookAndFeel::positionDocumentWindowButtons (DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                     int titleBarH, Button* minimiseButton, Button* maximiseButton,
                                                     Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    const auto size = 18;
    const auto y = titleBarY + (titleBarH - size) / 2;
    // The close button comes first, at the outer end, and the others follow 22 pixels apart going
    // inwards: on the right of a 300-pixel bar at x = 280, 258 and 236, on the left at 4, 26 and
    // 48.
    auto x = positionTitleBarButtonsOnLeft ? titleBarX + 4 : titleBarX + titleBarW - 20;
    const auto step = positionTitleBarButtonsOnLeft ? 22 : -22;
    Button* order[3] = { closeButton, minimiseButton, maximiseButton };
    // Placing runs from right to left here, so the swap makes the row read minimise, maximise,
    // close; on the left it reads close, minimise, maximise.
    if (! positionTitleBarButtonsOnLeft)
        std::swap (order[1], order[2]);
    for (auto* button : order)
    {
        // A window without one of the buttons passes null; x does not move for it, so the
        // remaining buttons close up without a gap.
        if (button == nullptr)
            continue;
        button->setBounds (x, y, size, size);
        x += step;
    }
}

void VexaLookAndFeel::drawGroupComponentOutline (Graphics& g, int width, int, const String& text,
                                                 const Justification& position, GroupComponent&)
{
    // Only a strip across the top is painted, as high as its picture; the group gets no frame
    // around its contents. The saved state drops the tiled fill before the title is drawn.
    if (groupHeader.isValid())
    {
        const Graphics::ScopedSaveState state (g);
        g.setTiledImageFill (groupHeader, 0, 0, 1.0f);
        g.fillRect (0, 0, width, groupHeader.getHeight());
    }
    g.setFont (fontOf (titleFace, 15.0f));
    g.setColour (findColour (accentColourId));
    g.drawText (text, 13, 0, width - 26, 14, position, true);
}

void VexaLookAndFeel::drawImageButton (Graphics& g, Image* image, int imageX, int imageY, int imageW, int imageH,
                                       const Colour& overlayColour, float imageOpacity, ImageButton& button)
{
    if (image == nullptr || ! image->isValid())
        return;
    // Fades the picture only; an overlay colour is drawn below at its own strength.
    if (! button.isEnabled())
        imageOpacity *= 0.6f;

    const auto transform = RectanglePlacement (RectanglePlacement::stretchToFit)
                               .getTransformToFit (image->getBounds().toFloat(),
                                                   Rectangle<int> (imageX, imageY, imageW, imageH).toFloat());
    // An opaque overlay would cover the picture completely, so the picture is skipped. With a
    // translucent one both steps run, picture first and tint on top.
    if (! overlayColour.isOpaque())
    {
        g.setOpacity (imageOpacity);
        g.drawImageTransformed (*image, transform, false);
    }
    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour);
        // The true makes the picture a mask: its alpha shape is filled with the overlay colour, so
        // the tint does not spill into the transparent parts around it.
        g.drawImageTransformed (*image, transform, true);
    }
}
