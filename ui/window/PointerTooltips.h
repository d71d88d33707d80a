#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The tooltips of one window, shown only while the pointer is over the window.

    A tooltip window asks the window system where the pointer is several times a second, for as long as it lives
    (and so does the desktop, for the tooltip window's sake). This one lives from the moment the pointer enters or
    moves over the window (or any part of it) until the pointer leaves it, or rests long enough that a tip would
    have shown, with no tip showing: a window the pointer is away from, or rests still over, asks nothing. The next
    move of the pointer over the window brings the tooltips back. Message thread only. */
class PointerTooltips : private juce::MouseListener, private juce::AsyncUpdater, private juce::Timer
{
public:
    /** Watches the pointer over the window; tooltips appear after the delay in milliseconds. */
    PointerTooltips (juce::Component& window, int delayMs);
    ~PointerTooltips() override;

    /** Whether a tooltip window follows the pointer now. */
    bool isFollowingPointer() const noexcept { return tooltips != nullptr; }

    /** How long the pointer rests before the tooltips stop following it while no tip shows, in milliseconds. */
    int getRestMs() const noexcept { return delayMs + restMarginMs; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void follow();

    // A tip shows at the tooltip window's first look after the delay; it looks every 123 ms.
    static constexpr int restMarginMs = 500;

    juce::Component& window;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE (PointerTooltips)
};
