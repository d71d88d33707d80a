/*
 * Limits how far a drag can resize the mixer window and turns a dragged width into one that fits
 * whole strips. checkBounds remembers the snapped width, or -1 when no side edge moves, and
 * resizeEnd hands a remembered width to the window.
 */
#include "ui/window/MainKorvalaComponentBoundsConstrainer.h"

#include "ui/window/KorvalaWindow.h"

MainKorvalaComponentBoundsConstrainer::MainKorvalaComponentBoundsConstrainer (KorvalaWindow& windowToConstrain)
    : window (windowToConstrain)
{
    setMaximumWidth (0x8000);
}

void MainKorvalaComponentBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                         const juce::Rectangle<int>& previousBounds,
                                                         const juce::Rectangle<int>& limits, bool isStretchingTop,
                                                         bool isStretchingLeft, bool isStretchingBottom,
                                                         bool isStretchingRight)
{
    const auto border = window.getContentComponentBorder();
    const auto tallest = window.getContentHeight() + border.getTopAndBottom();

    if (bounds.getHeight() > tallest)
        bounds.setHeight (tallest);

    // Applied after the upper limit, so 259 wins even when the content is shorter.
    if (bounds.getHeight() <= 258)
        bounds.setHeight (259);

    pendingWidth = -1;

    if (! isStretchingLeft && ! isStretchingRight)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    auto width = juce::jlimit (getMinimumWidth(), juce::jmax (getMinimumWidth(), getMaximumWidth()), bounds.getWidth());
    const auto fixed = window.getFixedWidth();
    const auto available = width - fixed - border.getLeftAndRight();

    if (available > 0)
    {
        // The border is left out here and added for the desktop limit. With a fixed width of 357,
        // 4 strips of 80 would give 357 + 320 - 1 = 676.
        width = fixed + KorvalaWindow::stripWidth * KorvalaWindow::roundStrips (available) - 1;

        if (width > getMaximumWidth())
            width -= KorvalaWindow::stripWidth;

        width = window.limitToDesktop (width + border.getLeftAndRight());
    }

    pendingWidth = width;

    // A drag of the left edge must keep the right edge still, so the left side moves instead of
    // the width alone.
    if (isStretchingLeft)
        bounds.setLeft (bounds.getRight() - width);
    else
        bounds.setWidth (width);
}

void MainKorvalaComponentBoundsConstrainer::resizeEnd()
{
    if (pendingWidth >= 0)
        window.setSnappedWidth (pendingWidth);
}
