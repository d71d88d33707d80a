/*
 * Paints scroll bars from pictures loaded once in the constructor. The track is drawn first and
 * the thumb over it, both through the same helpers: horizontal bars take separate caps and a
 * repeated middle, vertical bars cut one picture into three slices. Middles are tiled rather than
 * stretched, the last tile being cropped to fit. A picture that is not valid is skipped, so the
 * part that needs it stays blank.
 */
#include "ui/window/InputStripViewportLookAndFeel.h"

#include "ui/window/WindowArtwork.h"

using namespace juce;

InputStripViewportLookAndFeel::InputStripViewportLookAndFeel()
    : trackLeft (WindowArtwork::load ("strip_scroll_htrack_left.png"))
    , trackRight (WindowArtwork::load ("strip_scroll_htrack_right.png"))
    , trackMiddle (WindowArtwork::load ("strip_scroll_htrack_middle.png"))
    , thumbLeft (WindowArtwork::load ("strip_scroll_hthumb_left.png"))
    , thumbRight (WindowArtwork::load ("strip_scroll_hthumb_right.png"))
    , thumbMiddle (WindowArtwork::load ("strip_scroll_hthumb_middle.png"))
    , verticalTrack (WindowArtwork::load ("strip_scroll_vtrack.png"))
    , verticalThumb (WindowArtwork::load ("strip_scroll_vthumb.png"))
    , arrowLeft (WindowArtwork::load ("strip_scroll_left.png"))
    , arrowRight (WindowArtwork::load ("strip_scroll_right.png"))
    , arrowUp (WindowArtwork::load ("strip_scroll_up.png"))
    , arrowDown (WindowArtwork::load ("strip_scroll_down.png"))
{
}

int InputStripViewportLookAndFeel::getScrollbarButtonSize (ScrollBar& bar)
{
    // The button is as long as its arrow picture along the bar; without a picture that is 0, which
    // leaves the whole bar to the track.
    return bar.isVertical() ? arrowUp.getHeight() : arrowLeft.getWidth();
}

void InputStripViewportLookAndFeel::drawScrollbarButton (Graphics& g, ScrollBar&, int width, int height,
                                                         int buttonDirection, bool, bool isMouseOverButton, bool)
{
    // The order follows JUCE's button directions: 0 up, 1 right, 2 down, 3 left.
    const Image* images[] = { &arrowUp, &arrowRight, &arrowDown, &arrowLeft };
    const auto& image = *images[jlimit (0, 3, buttonDirection)];

    if (! image.isValid())
        return;

    g.setOpacity (isMouseOverButton ? 0.85f : 1.0f);
    g.drawImageAt (image, width / 2 - image.getWidth() / 2, height / 2 - image.getHeight() / 2);
}

void InputStripViewportLookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height,
                                                   bool, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    const auto thumbOpacity = isMouseOver ? 0.85f : 1.0f;

    if (bar.isVertical())
    {
        g.setOpacity (1.0f);
        drawVerticalThreeSlice (g, verticalTrack, y, height, width);
        g.setOpacity (thumbOpacity);
        drawVerticalThreeSlice (g, verticalThumb, thumbStartPosition, thumbSize, width);
    }
    else
    {
        g.setOpacity (1.0f);
        drawHorizontalThreePart (g, trackLeft, trackMiddle, trackRight, x, width, height);
        g.setOpacity (thumbOpacity);
        drawHorizontalThreePart (g, thumbLeft, thumbMiddle, thumbRight, thumbStartPosition, thumbSize, height);
    }
}

void InputStripViewportLookAndFeel::drawHorizontalThreePart (Graphics& g, const Image& left, const Image& middle,
                                                             const Image& right, int start, int length, int height)
{
    if (! (left.isValid() && middle.isValid() && right.isValid()))
        return;

    // Caps and tiles share this y, taken from the middle picture's height, so the three pictures
    // should be equally high to line up.
    const auto y = height / 2 - middle.getHeight() / 2;
    const auto end = start + length;
    auto cursor = start + left.getWidth();

    g.drawImageAt (left, start, y);

    while (cursor < end - right.getWidth())
    {
        // For a length of 100 from 0 with caps of 10 and a middle of 32, tiles start at 10, 42 and
        // 74, and the last is cropped to 16 to end at 90.
        const auto tileWidth = jmin (end - right.getWidth() - cursor, middle.getWidth());
        g.drawImage (middle, cursor, y, tileWidth, middle.getHeight(), 0, 0, tileWidth, middle.getHeight());
        cursor += tileWidth;
    }

    g.drawImageAt (right, end - right.getWidth(), y);
}

void InputStripViewportLookAndFeel::drawVerticalThreeSlice (Graphics& g, const Image& image, int start, int length,
                                                            int width)
{
    if (! image.isValid())
        return;

    // The division rounds down: a height of 32 gives slices of 10, taken from rows 0, 10 and 22,
    // so rows 20 and 21 are not drawn.
    const auto slice = image.getHeight() / 3;
    const auto x = width / 2 - image.getWidth() / 2;
    const auto end = start + length;

    g.drawImage (image, x, start, image.getWidth(), slice, 0, 0, image.getWidth(), slice);

    for (auto position = start + slice; position < end - slice;)
    {
        const auto sliceHeight = jmin (end - slice - position, slice);
        g.drawImage (image, x, position, image.getWidth(), sliceHeight, 0, slice, image.getWidth(), sliceHeight);
        position += sliceHeight;
    }

    // Drawn last, so on a length under two slices the end cap covers part of the start cap.
    g.drawImage (image, x, end - slice, image.getWidth(), slice, 0, image.getHeight() - slice, image.getWidth(), slice);
}
