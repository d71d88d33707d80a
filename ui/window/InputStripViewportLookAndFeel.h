#pragma once

#include "ui/look/VexaLookAndFeel.h"

/** The scroll bars of the mixer window's viewports: tracks and thumbs drawn from end caps and an unstretched
    middle tile (horizontal) or three slices of one picture (vertical), and arrow buttons drawn centred. */
class InputStripViewportLookAndFeel : public VexaLookAndFeel
{
public:
    InputStripViewportLookAndFeel();

    int getScrollbarButtonSize (juce::ScrollBar&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** Draws caps and tile along [start, start + length) horizontally, centred vertically in a height. */
    static void drawHorizontalThreePart (juce::Graphics&, const juce::Image& left, const juce::Image& middle,
                                         const juce::Image& right, int start, int length, int height);

    /** Draws the three horizontal slices of a picture along [start, start + length) vertically, centred
        horizontally in a width. */
    static void drawVerticalThreeSlice (juce::Graphics&, const juce::Image& image, int start, int length, int width);
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;

private:
    juce::Image trackLeft, trackRight, trackMiddle, thumbLeft, thumbRight, thumbMiddle;
    juce::Image verticalTrack, verticalThumb;
    juce::Image arrowLeft, arrowRight, arrowUp, arrowDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputStripViewportLookAndFeel)
};
