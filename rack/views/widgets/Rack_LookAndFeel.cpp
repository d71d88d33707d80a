/*
 * Draws the rack's controls from a fixed palette, a fixed set of font sizes and embedded pictures.
 * Static helpers come first: GetColour and GetFont resolve indexes, and DrawFrameImage maps a
 * frame index to a filmstrip frame and stretches it with DrawNinePatch. The LookAndFeel overrides
 * after them call on these helpers. Pictures come from Rack_Images, so while its cache does not
 * exist the frames, arrows, tracks and thumbs are skipped and the rest is still drawn. The
 * typeface name is shared by the whole process and read each time GetFont builds a font.
 */
#include "Rack_LookAndFeel.h"

#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include "ui/look/VexaTypefaceCache.h"

using namespace juce;

namespace
{
// ARGB values looked up by GetColour. The zeros at 6, 25, 59 and 60 are never returned, because
// GetColour computes those four itself. The array size and the range check there have to change
// together.
const uint32 palette[63] = {
    0xFFCE9D35, 0xFF000000, 0xFF0078C1, 0xFF0D9700, 0xFF3D3C3E, 0xFFD60000, 0,          0xFF232323, 0xFF8E2618,
    0xFF3993B0, 0xFF004663, 0xFF8E2618, 0xFFC1000A, 0xFFCE9D35, 0xFF000000, 0xFF322F31, 0xFF535353, 0xFF3D3C3E,
    0xFF3F3F3F, 0xFF322F31, 0xFF2E2C2D, 0xFF0078C1, 0xFF3D3C3E, 0xFF7C7D7F, 0xFF2E2C2D, 0,          0xFF231F20,
    0xFF3993B0, 0xFF464648, 0xFF727272, 0xFF535353, 0xFF231F20, 0xFF2E2C2D, 0xFF000000, 0xFF3993B0, 0xFF231F20,
    0xFF2B2A2C, 0xFFC2C3C4, 0xFF2E2C2D, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF3993B0, 0xFF434244, 0xFF434244,
    0xFF727272, 0xFF2B2A2C, 0xFFFFFFFF, 0xFFC2C3C4, 0xFF58585A, 0xFF78787A, 0xFFC82618, 0xFF2B2A2C, 0xFF535353,
    0xFF000000, 0xFF3D3C3E, 0xFF2A2728, 0xFF000000, 0xFF000000, 0,          0,          0xFF0078C1, 0xFFCE9D35,
};

// Indexed by text size, 0 to 10; GetFont falls back to 12 for any other index.
const float fontHeights[11] = { 13, 15, 17, 19, 21, 22, 23, 27, 28, 31, 51 };

// A function-local static is built on first use, so the name exists even if another static object
// asks for a font during start-up.
String& typefaceName()
{
    static String name ("Helvetica Neue");
    return name;
}

/** The filmstrip, its frame count and the frame of a frame index; false for indexes without a frame. */
bool findFrame (int frameIndex, Rack_Image& strip, int& numFrames, int& frame)
{
    struct Range
    {
        int first, last;
        Rack_Image strip;
        int numFrames;
    };

    // Bounds are inclusive, and 16, 23 and 33 fall between the ranges. Index 20 gives frame 20 -
    // 17 = 3 of the six-frame strip, index 35 gives frame 1 of the last. A strip has to go with
    // the same frame count everywhere, since Rack_Images keeps the cut made on the first call.
    const Range ranges[] = { { 0, 15, Rack_Image_Frames16, 16 },
                             { 17, 22, Rack_Image_Frames6, 6 },
                             { 24, 32, Rack_Image_Frames9, 9 },
                             { 34, 35, Rack_Image_Frames2, 2 } };

    for (const auto& range : ranges)
        if (frameIndex >= range.first && frameIndex <= range.last)
        {
            strip = range.strip;
            numFrames = range.numFrames;
            frame = frameIndex - range.first;
            return true;
        }

    return false;
}

void drawDrawableWithin (Graphics& g, Rack_Image resource, Rectangle<float> area)
{
    if (const auto* drawable = Rack_Images::GetDrawable (resource))
        drawable->drawWithin (g, area, RectanglePlacement::centred, 1.0f);
}

// True when the visible range covers everything and there is nothing to scroll; the arrows, track
// and thumb are then left out.
bool scrollBarFits (const ScrollBar& bar)
{
    return bar.getCurrentRange() == bar.getRangeLimit();
}
} // namespace

//==============================================================================
Colour Rack_LookAndFeel::GetColour (int index)
{
    // An index outside the table gives opaque red, which shows on screen, instead of reading past
    // the array.
    if (index < 0 || index > 62)
        return Colour (0xFFFF0000);

    switch (index)
    {
        case 6: return Colour::fromHSV (0.5f, 0.5f, 0.5f, 0.5f);
        case 25: return Colours::white.withAlpha (0.2f);
        case 59: return Colours::black.withAlpha (0.5f);
        case 60: return Colours::black.withAlpha (0.75f);
        default: return Colour (palette[index]);
    }
}

Font Rack_LookAndFeel::GetFont (int sizeIndex, int styleFlags)
{
    const float height = sizeIndex >= 0 && sizeIndex <= 10 ? fontHeights[sizeIndex] : 12.0f;
    // Bit 0 is bold and bit 1 italic, so 3 gives Bold Italic. Without the bold bit the style is
    // Light, not a regular weight.
    const bool bold = (styleFlags & 1) != 0, italic = (styleFlags & 2) != 0;
    const char* style = bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Light Italic" : "Light");
    return Font (typefaceName(), style, height);
}

void Rack_LookAndFeel::SetTypefaceName (const String& name)
{
    // Fonts built earlier keep the old name, so this has to run before components fetch theirs.
    typefaceName() = name;
}

String Rack_LookAndFeel::GetTypefaceName()
{
    return typefaceName();
}

void Rack_LookAndFeel::DrawFittedText (Graphics& g, const String& text, int x, int y, int width, int height,
                                       Justification justification, int maximumLines)
{
    const Graphics::ScopedSaveState state (g);
    // Text that is too wide may be squeezed to 70 percent of its width before it is shortened.
    g.drawFittedText (text, x, y, width, height, justification, maximumLines, 0.7f);
}

void Rack_LookAndFeel::DrawNinePatch (Graphics& g, const Image& image, int x, int y, int width, int height)
{
    if (! image.isValid())
        return;

    // The image is cut into thirds, and the rounding remainder goes to the middle. A 32 by 32
    // picture drawn at 100 by 60 keeps its 10-pixel corners at their own size, while its 12-pixel
    // middle is stretched to 80 across and 40 down.
    const int iw = image.getWidth(), ih = image.getHeight();
    const int cw = iw / 3, ch = ih / 3;
    const int sw = iw - 2 * cw, sh = ih - 2 * ch; // source size of the middle slices
    // Zero or negative when the target has no room between two corners; slice then skips the
    // middle parts, and the corners meet or overlap.
    const int dw = width - 2 * cw, dh = height - 2 * ch;

    const Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);
    // Images are drawn with the opacity of the current fill, so a translucent colour set by the
    // caller would otherwise fade the frame.
    g.setOpacity (1.0f);

    // Destination offsets count from x and y, source positions from the top left corner of the
    // image.
    const auto slice = [&] (int dx, int dy, int w, int h, int sx, int sy, int srcW, int srcH)
    {
        if (w > 0 && h > 0 && srcW > 0 && srcH > 0)
            g.drawImage (image, x + dx, y + dy, w, h, sx, sy, srcW, srcH);
    };

    slice (0, 0, cw, ch, 0, 0, cw, ch);
    slice (cw, 0, dw, ch, cw, 0, sw, ch);
    slice (width - cw, 0, cw, ch, iw - cw, 0, cw, ch);
    slice (0, ch, cw, dh, 0, ch, cw, sh);
    slice (cw, ch, dw, dh, cw, ch, sw, sh);
    slice (width - cw, ch, cw, dh, iw - cw, ch, cw, sh);
    slice (0, height - ch, cw, ch, 0, ih - ch, cw, ch);
    slice (cw, height - ch, dw, ch, cw, ih - ch, sw, ch);
    slice (width - cw, height - ch, cw, ch, iw - cw, ih - ch, cw, ch);
}

void Rack_LookAndFeel::DrawFrameImage (Graphics& g, int frameIndex, int x, int y, int width, int height)
{
    Rack_Image strip = nullptr;
    int numFrames = 0, frame = 0;

    // An index without a frame draws nothing, and neither does a picture that is not available.
    if (! findFrame (frameIndex, strip, numFrames, frame))
        return;

    if (const auto* image = Rack_Images::GetFilmstripFrame (strip, numFrames, frame))
        DrawNinePatch (g, *image, x, y, width, height);
}

void Rack_LookAndFeel::DrawFramedText (Graphics& g, const String& text, bool highlighted, float x, float y, float width,
                                       float height)
{
    // Six pixels come off every side: 100 by 40 at the origin becomes 88 by 28 at (6, 6). Frame
    // and text share this area.
    const auto area = Rectangle<float> (x, y, width, height).reduced (6.0f).toNearestInt();
    DrawFrameImage (g, highlighted ? 4 : 0, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const Graphics::ScopedSaveState state (g);
    g.setColour (GetColour (Palette::text));
    DrawFittedText (g, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), Justification::centred, 1);
}

void Rack_LookAndFeel::DrawBox (Graphics& g, int x, int y, int width, int height, bool highlighted)
{
    const Graphics::ScopedSaveState state (g);
    g.setColour (GetColour (highlighted ? Palette::highlight : Palette::boxFill));
    g.fillRect (x, y, width, height);
    // Drawn after the fill, since the one-pixel outline lies inside the same bounds and would be
    // covered.
    g.setColour (GetColour (Palette::outline));
    g.drawRect (x, y, width, height, 1);
}

void Rack_LookAndFeel::ColourTextEditor (Component* owner, Component* target)
{
    if (owner == nullptr || target == nullptr)
        return;

    // The target takes its backgrounds and text colour from the palette but its highlight from the
    // owner. The owner's text colour becomes the caret colour.
    target->setColour (Label::backgroundColourId, GetColour (Palette::editorBackground));
    target->setColour (TextEditor::backgroundColourId, GetColour (Palette::editorBackground));
    target->setColour (TextEditor::textColourId, GetColour (Palette::text));
    target->setColour (TextEditor::highlightedTextColourId, owner->findColour (TextEditor::highlightedTextColourId));
    target->setColour (TextEditor::highlightColourId, owner->findColour (TextEditor::highlightColourId));
    target->setColour (CaretComponent::caretColourId, owner->findColour (TextEditor::textColourId));
}

void Rack_LookAndFeel::SetColourScheme (LookAndFeel& lookAndFeel)
{
    // The colours go to the object passed in, so the scheme can be given to a look-and-feel of
    // another class as well.
    const auto set = [&lookAndFeel] (int id, Colour colour) { lookAndFeel.setColour (id, colour); };
    set (Label::backgroundColourId, GetColour (Palette::boxFill));
    set (Label::textColourId, GetColour (Palette::text));
    set (TextButton::buttonColourId, GetColour (Palette::boxFill));
    set (TextButton::buttonOnColourId, GetColour (Palette::highlight));
    set (TextButton::textColourOnId, GetColour (Palette::text));
    set (TextButton::textColourOffId, GetColour (Palette::text));
    set (ListBox::backgroundColourId, GetColour (Palette::listBackground));
    set (ListBox::outlineColourId, GetColour (Palette::listOutline));
    set (ToggleButton::textColourId, GetColour (Palette::text));
    set (ComboBox::textColourId, GetColour (Palette::text));
    set (PopupMenu::backgroundColourId, GetColour (Palette::boxFill));
    set (PopupMenu::textColourId, GetColour (Palette::text));
    set (PopupMenu::highlightedTextColourId, GetColour (Palette::text));
    set (PopupMenu::highlightedBackgroundColourId, GetColour (Palette::highlight));
    set (TextEditor::backgroundColourId, Colours::transparentBlack);
    set (TextEditor::textColourId, GetColour (Palette::text));
    set (TextEditor::highlightedTextColourId, GetColour (Palette::text));
    set (TextEditor::highlightColourId, GetColour (Palette::highlight));
    // Editors get their box from the frame image in fillTextEditorBackground, so outline and
    // shadow are transparent and add nothing over it.
    set (TextEditor::outlineColourId, Colours::transparentBlack);
    set (TextEditor::focusedOutlineColourId, Colours::transparentBlack);
    set (TextEditor::shadowColourId, Colours::transparentBlack);
}

//==============================================================================
Typeface::Ptr Rack_LookAndFeel::getTypefaceForFont (const Font& font)
{
    // The cache is asked first; a font it has no face for goes to the framework's own lookup.
    if (auto face = VexaTypefaceCache::findTypefaceFor (font))
        return face;

    return LookAndFeel_V2::getTypefaceForFont (font);
}

void Rack_LookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour&, bool, bool isDown)
{
    // Pressed and toggled-on buttons look the same, and hovering changes nothing. Both frames come
    // from the sixteen-frame strip.
    DrawFrameImage (g, isDown || button.getToggleState() ? 4 : 0, 0, 0, button.getWidth(), button.getHeight());
}

Font Rack_LookAndFeel::getTextButtonFont (TextButton& button, int)
{
    // A Rack_TextButton brings its own font, while other text buttons share one. drawButtonText
    // asks here too, so both kinds are painted with the font reported here.
    if (auto* rackButton = dynamic_cast<Rack_TextButton*> (&button))
        return rackButton->getFont();

    return GetFont (TextSize::button, TextStyle::bold);
}

void Rack_LookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool, bool isDown)
{
    const bool on = isDown || button.getToggleState();
    // A toggled-on button uses the same text colour as a pressed one; a disabled one keeps its
    // colour at half the alpha.
    g.setColour (button.findColour (on ? TextButton::textColourOnId : TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), Justification::centred, 1);
}

std::unique_ptr<FocusOutline> Rack_LookAndFeel::createFocusOutlineForComponent (Component&)
{
    // Outside the control, so it reads on the dark buttons, the light confirming one and the panels alike.
    struct Ring : public FocusOutline::OutlineWindowProperties
    {
        Rectangle<int> getOutlineBounds (Component& focused) override
        {
            // Around what a button draws, which may lie inside its bounds.
            auto area = focused.getLocalBounds();

            if (auto* button = dynamic_cast<Rack_TextButton*> (&focused))
                area = button->GetFrameRectangle();

            // The outline window is placed in screen coordinates and reaches 3 pixels further on
            // every side, the same as the line width. A 100 by 40 area gives a 106 by 46 window
            // whose line stays outside the area.
            return focused.localAreaToGlobal (area).expanded (3);
        }

        void drawOutline (Graphics& g, int width, int height) override
        {
            g.setColour (Colour (0xFFFFFF00));
            g.drawRect (0, 0, width, height, 3);
        }
    };

    return std::make_unique<FocusOutline> (std::make_unique<Ring>());
}

void Rack_LookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool highlighted, bool isDown)
{
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (GetColour (Palette::outline));
        g.drawRect (0, 0, button.getWidth(), button.getHeight(), 1);
    }

    // Font, tick box and text position follow from the height. At 200 by 40 the font is 30 high,
    // the tick box spans x 4 to 37, and the text runs from 38 for 160 pixels, ending 2 short of
    // the right edge.
    const float fontHeight = 0.75f * (float) button.getHeight();
    const float tickWidth = 1.1f * fontHeight;
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, isDown);

    g.setColour (GetColour (Palette::text).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fontHeight);
    const int textX = (int) tickWidth + 5;
    g.drawFittedText (button.getButtonText(), textX, 1, button.getWidth() - (int) tickWidth - 7, button.getHeight(),
                      Justification::centredLeft, 10);
}

void Rack_LookAndFeel::drawScrollbarButton (Graphics& g, ScrollBar& bar, int width, int height, int direction, bool,
                                            bool, bool isDown)
{
    if (scrollBarFits (bar))
        return;

    // Directions run clockwise: 0 up, 1 right, 2 down, 3 left. The arrows array below keeps the
    // same order, and jlimit holds other values inside it.
    const bool upOrDown = direction == 0 || direction == 2;

    if (isDown)
    {
        // The fill starts at 2 so that the 1.75-wide edge line of drawScrollbar stays uncovered.
        g.setColour (GetColour (Palette::selectionFill));

        if (upOrDown)
            g.fillRect (2, 0, width - 2, height);
        else
            g.fillRect (0, 2, width, height - 2);
    }

    const Rack_Image arrows[] = { Rack_Image_ArrowUp, Rack_Image_ArrowRight, Rack_Image_ArrowDown,
                                  Rack_Image_ArrowLeft };
    // The extra 1 moves the arrow away from the edge line: in a 30 by 30 button, an up arrow lies
    // at x 8, y 9.
    const auto area = upOrDown ? Rectangle<int> (1 + (width - 16) / 2, (height - 12) / 2, 16, 12)
                               : Rectangle<int> ((width - 12) / 2, 1 + (height - 16) / 2, 12, 16);
    drawDrawableWithin (g, arrows[jlimit (0, 3, direction)], area.toFloat());
}

void Rack_LookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                                      int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (GetColour (Palette::panelBackground));
    g.fillRect (x, y, width, height);

    if (! scrollBarFits (bar))
    {
        // Across the bar, track and thumb are centred and then moved by 1.75, the width of the
        // edge line. In a bar 30 wide at x 0 the track starts at 7 + 1.75, cut to 8, and the thumb
        // at 8 + 1.75, cut to 9, so the 14-wide thumb sits one pixel inside the 16-wide track on
        // both sides.
        if (const auto* track = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollTrack, 1.0f))
        {
            if (vertical)
                DrawNinePatch (g, *track, (int) ((float) x + (float) (width - 16) / 2.0f + 1.75f), y, 16, height);
            else
                DrawNinePatch (g, *track, x, (int) ((float) y + (float) (height - 16) / 2.0f + 1.75f), width, 16);
        }

        // Painted after the track to lie on top of it, and shortened by one pixel at each end
        // along the bar.
        if (const auto* thumb = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollThumb, 1.0f))
        {
            if (vertical)
                DrawNinePatch (g, *thumb, (int) ((float) x + (float) (width - 14) / 2.0f + 1.75f), thumbStart + 1, 14,
                               thumbSize - 2);
            else
                DrawNinePatch (g, *thumb, thumbStart + 1, (int) ((float) y + (float) (height - 14) / 2.0f + 1.75f),
                               thumbSize - 2, 14);
        }
    }

    // A line is centred on its coordinates, so 0.875 puts its 1.75 width exactly against the left
    // or top edge. It is drawn even when there is nothing to scroll.
    g.setColour (GetColour (Palette::edgeLine));

    if (vertical)
        g.drawLine (0.875f, 0.0f, 0.875f, (float) bar.getHeight(), 1.75f);
    else
        g.drawLine (0.0f, 0.875f, (float) bar.getWidth(), 0.875f, 1.75f);
}

void Rack_LookAndFeel::fillTextEditorBackground (Graphics& g, int width, int height, TextEditor&)
{
    // drawLabel uses the same index for editable labels, so label and editor share one frame.
    DrawFrameImage (g, 20, 0, 0, width, height);
}

void Rack_LookAndFeel::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    g.fillAll (GetColour (Palette::menuBackground));
    g.setColour (GetColour (Palette::outline));
    g.drawRect (0, 0, width, height, 1);
}

void Rack_LookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                          bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                          const String& shortcutKeyText, const Drawable* icon, const Colour* textColour)
{
    const float w = (float) area.getWidth(), h = (float) area.getHeight();
    const Graphics::ScopedSaveState state (g);
    // From here on, coordinates count from the item's own corner; the saved state restores the
    // origin on both ways out.
    g.setOrigin (area.getPosition());

    if (isSeparator)
    {
        // A dark line with a light one just below it; a separator draws nothing else.
        g.setColour (Colour (0x33000000));
        g.drawLine (5.5f, h / 2.0f, w - 5.5f, h / 2.0f);
        g.setColour (Colour (0x66FFFFFF));
        g.drawLine (5.5f, h / 2.0f + 1.0f, w - 5.5f, h / 2.0f + 1.0f);
        return;
    }

    // A colour passed for the item replaces the default, but highlighting overrides both.
    auto colour = textColour != nullptr ? *textColour : findColour (PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        colour = findColour (PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);

    // Has to follow setColour, which would replace the alpha again.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();

    // Caps the font at the row height divided by 1.3, so a row 26 high allows at most 20.
    if (font.getHeight() > h / 1.3f)
        font.setHeight (h / 1.3f);

    g.setFont (font);

    // Icon and tick share the room on the left and the icon wins, so a ticked item with an icon
    // shows no tick. drawWithin takes an opacity of its own, hence the repeated 0.3.
    if (icon != nullptr)
    {
        icon->drawWithin (g, { 2.0f, 1.0f, h - 4.0f, h - 2.0f },
                          RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, isActive ? 1.0f : 0.3f);
    }
    else if (isTicked)
    {
        const float a = font.getAscent();
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, h / 2.0f - a / 2.0f, h - 4.0f, a, true));
    }

    // The left column is as wide as the row is high: an item of 200 by 50 has its text from x 50
    // for 146 pixels.
    g.drawFittedText (text, (int) h, 0, (int) (w - h - 4.0f), (int) h, Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy, so that the smaller, slightly narrowed shortcut font leaves the item's font
        // unchanged. The shortcut ends 8 pixels before the right edge.
        auto keyFont = font;
        keyFont.setHeight (font.getHeight() * 0.75f);
        keyFont.setHorizontalScale (0.95f);
        g.setFont (keyFont);
        g.drawFittedText (shortcutKeyText, (int) h, 0, (int) (w - h - 8.0f), (int) h, Justification::centredRight, 1);
    }

    if (hasSubMenu)
    {
        // Based on the menu font before the height cap. In an item of 200 by 50 the arrow starts
        // at x 170 and is 0.6 times as long as it is high.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const float x0 = w - 0.6f * h;
        Path arrow;
        arrow.addTriangle (x0, h / 2.0f - a / 2.0f, x0, h / 2.0f + a / 2.0f, x0 + 0.6f * a, h / 2.0f);
        g.fillPath (arrow);
    }
}

Font Rack_LookAndFeel::getPopupMenuFont()
{
    return GetFont (TextSize::body, TextStyle::light);
}

void Rack_LookAndFeel::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                  int& idealWidth, int& idealHeight)
{
    // Called for the width; the height it works out is replaced by 50 for every item, separators
    // included.
    LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    idealHeight = 50;
}

void Rack_LookAndFeel::drawComboBox (Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     ComboBox& box)
{
    // A disabled box does not show the pressed fill, even while the button state says down.
    DrawBox (g, 0, 0, width, height, box.isEnabled() && isButtonDown);
    drawDrawableWithin (g, Rack_Image_ArrowDown, { 10.0f, 0.0f, 20.0f, (float) height });
}

Font Rack_LookAndFeel::getComboBoxFont (ComboBox&)
{
    return GetFont (TextSize::body, TextStyle::light);
}

void Rack_LookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    // The arrow area of drawComboBox spans x 10 to 30, so the text normally starts at 30. A box
    // narrower than 90 starts it at 15 for more room: 80 wide leaves 65 instead of 50.
    const int x = box.getWidth() < 90 ? 15 : 30;
    label.setBounds (x, 0, box.getWidth() - x, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void Rack_LookAndFeel::drawLabel (Graphics& g, Label& label)
{
    // The frame shows that the label can be edited, also before editing starts. The label's
    // background colour is not painted here.
    if (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick())
        DrawFrameImage (g, 20, 0, 0, label.getWidth(), label.getHeight());

    // The open editor shows the text itself; painting it here as well would draw it twice.
    if (label.isBeingEdited())
        return;

    const auto font = getLabelFont (label);
    g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // An area 50 high with a font of 21 gives 2 lines. An area lower than the font would give 0,
    // so at least one is kept.
    const int lines = jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
}

void Rack_LookAndFeel::drawLinearSliderBackground (Graphics& g, int, int y, int width, int height, float, float, float,
                                                   Slider::SliderStyle, Slider& slider)
{
    // Only sliders wider than high are drawn.
    if (height >= width)
        return;

    if (const auto* track = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollTrack, 1.0f))
        DrawNinePatch (g, *track, 0, (height - 16) / 2, slider.getWidth(), 16);

    const double minimum = slider.getMinimum(), maximum = slider.getMaximum();

    // An empty range would divide by zero below, so it shows the track without a thumb.
    if (maximum > minimum)
        if (const auto* thumb = Rack_Images::GetImageWithAlpha (Rack_Image_ScrollThumb, 1.0f))
        {
            // Computed from the value, not from the position passed in. For 200 by 30 and a range
            // of 0 to 10, value 0 gives x 1, 5 gives 85 and 10 gives 169. The thumb is as wide as
            // the slider is high, so it then ends at 199, one pixel before the edge.
            const int thumbX = (int) ((double) (slider.getWidth() - slider.getHeight() - 2)
                                          * (slider.getValue() - minimum) / (maximum - minimum)
                                      + 1.0);
            DrawNinePatch (g, *thumb, thumbX, y + (height - 16) / 2 + 1, slider.getHeight(), 14);
        }
}

// Empty because drawLinearSliderBackground already draws the thumb; the inherited version would
// add another.
void Rack_LookAndFeel::drawLinearSliderThumb (Graphics&, int, int, int, int, float, float, float, Slider::SliderStyle,
                                              Slider&)
{
}

int Rack_LookAndFeel::getSliderThumbRadius (Slider& slider)
{
    // For a horizontal slider this is half the thumb width drawn above: 15 at 200 by 30.
    return jmin (slider.getWidth(), slider.getHeight()) / 2;
}
