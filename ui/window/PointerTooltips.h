#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The tooltips of one window, shown only while the pointer is over the window.

    A tooltip window asks the window system where the pointer is several times a second, for as long as it lives.
    This one lives from the moment the pointer enters the window (or any part of it) until it has left it, so a
    window the pointer is away from asks nothing. Message thread only. */
class PointerTooltips : private juce::MouseListener, private juce::AsyncUpdater
{
public:
    /** Watches the pointer over the window; tooltips appear after the delay in milliseconds. */
    PointerTooltips (juce::Component& window, int delayMs);
    ~PointerTooltips() override;

    /** Whether a tooltip window follows the pointer now. */
    bool isFollowingPointer() const noexcept { return tooltips != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;

    juce::Component& window;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE (PointerTooltips)
};
