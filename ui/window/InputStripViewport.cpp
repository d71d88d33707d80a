/*
 * Keeps a horizontal scroll bar outside the viewport and the view position in step, both ways. A
 * bar move comes in through the listener, is cut to the snap width and sets the view; a scrolled
 * view or resized content comes back through updateStripScrollBar, which writes the bar without
 * notification so that the two do not answer each other in a loop.
 */
#include "ui/window/InputStripViewport.h"

InputStripViewport::InputStripViewport (const juce::String& name)
    : juce::Viewport (name)
{
    setLookAndFeel (&look);
    stripScrollBar.setLookAndFeel (&look);
    stripScrollBar.addListener (&barListener);
    // The last argument still allows sideways scrolling although both built-in bars are hidden.
    setScrollBarsShown (false, false, false, true);
}

InputStripViewport::~InputStripViewport()
{
    if (watchedContent != nullptr)
        watchedContent->removeComponentListener (&contentWatcher);

    // The look is declared last and so destroyed first; the bar and the viewport must drop it
    // here.
    stripScrollBar.removeListener (&barListener);
    stripScrollBar.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void InputStripViewport::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (snapWidth == 0)
        return;

    const auto start = (int) newRangeStart;
    // With a snap width of 75, a start of 160 becomes 150.
    const auto snapped = start - start % snapWidth;

    if (bar == &stripScrollBar)
    {
        setViewPosition (snapped, getViewPositionY());
        // Puts the thumb back on the snapped position, even when the view did not move.
        stripScrollBar.setCurrentRangeStart (getViewPositionX(), juce::dontSendNotification);
        return;
    }

    juce::Viewport::scrollBarMoved (bar, (double) snapped);
}

void InputStripViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    updateStripScrollBar();
}

void InputStripViewport::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto* outer = findParentComponentOfClass<juce::Viewport>();
    const bool upOrDown = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) && ! event.mods.isShiftDown();

    // The component's own handling hands the wheel to its parent, and so on to the viewport around the strips.
    if (upOrDown && outer != nullptr && outer->canScrollVertically())
        juce::Component::mouseWheelMove (event, wheel);
    else
        juce::Viewport::mouseWheelMove (event, wheel);
}

void InputStripViewport::watchContent()
{
    if (watchedContent == getViewedComponent())
        return;

    if (watchedContent != nullptr)
        watchedContent->removeComponentListener (&contentWatcher);

    watchedContent = getViewedComponent();

    if (watchedContent != nullptr)
        watchedContent->addComponentListener (&contentWatcher);
}

void InputStripViewport::updateStripScrollBar()
{
    watchContent();
    const auto contentWidth = getViewedComponent() != nullptr ? getViewedComponent()->getWidth() : 0;
    // Content narrower than the view gives a thumb that fills the bar.
    stripScrollBar.setRangeLimits (0.0, (double) juce::jmax (contentWidth, getViewWidth()), juce::dontSendNotification);
    stripScrollBar.setCurrentRange ((double) getViewPositionX(), (double) getViewWidth(), juce::dontSendNotification);
    stripScrollBar.setSingleStepSize ((double) juce::jmax (1, snapWidth));
}
