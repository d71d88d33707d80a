#pragma once

#include "ui/window/InputStripViewportLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The viewport of the input strips: scrolls horizontally in whole strips (the snap width) and draws its scroll
    bars with the strip look. A wheel turned up or down scrolls the viewport it lies in while that one can scroll
    up and down (the window is shorter than its content); otherwise, sideways or with Shift, it scrolls the strips.

    Its horizontal scroll bar lives outside it (getStripScrollBar), so the window can keep it at its bottom edge
    while the strips scroll vertically; the viewport's own bars stay hidden and it keeps that bar's range up to
    date. */
class InputStripViewport : public juce::Viewport
{
public:
    explicit InputStripViewport (const juce::String& name);
    ~InputStripViewport() override;

    /** Scroll positions snap down to a multiple of this width; 0 ignores scroll-bar moves. */
    void setSnapWidth (int width) noexcept { snapWidth = width; }

    /** The horizontal scroll bar of the strips, for the owner to place; moving it scrolls the strips. */
    juce::ScrollBar& getStripScrollBar() noexcept { return stripScrollBar; }

    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics&) override {}

    /** Sets the strip scroll bar's range from the content and the view. */
    void updateStripScrollBar();

private:
    /** Follows the size of the viewed component, which changes the range without moving the view. */
    struct ContentWatcher : juce::ComponentListener
    {
        explicit ContentWatcher (InputStripViewport& v)
            : viewport (v)
        {
        }
        void componentMovedOrResized (juce::Component&, bool, bool) override { viewport.updateStripScrollBar(); }
        InputStripViewport& viewport;
    };

    /** Hears the strip scroll bar (the viewport's own listener base is not reachable from here). */
    struct BarListener : juce::ScrollBar::Listener
    {
        explicit BarListener (InputStripViewport& v)
            : viewport (v)
        {
        }
        void scrollBarMoved (juce::ScrollBar* bar, double start) override { viewport.scrollBarMoved (bar, start); }
        InputStripViewport& viewport;
    };

    void watchContent();

    BarListener barListener { *this };

    ContentWatcher contentWatcher { *this };
    juce::Component::SafePointer<juce::Component> watchedContent;

    int snapWidth = 1;
    juce::ScrollBar stripScrollBar { false };
    InputStripViewportLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputStripViewport)
};
