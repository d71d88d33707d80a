#include "ui/window/PointerTooltips.h"

PointerTooltips::PointerTooltips (juce::Component& windowToWatch, int delay)
    : window (windowToWatch)
    , delayMs (delay)
{
    window.addMouseListener (this, true);
}

PointerTooltips::~PointerTooltips()
{
    window.removeMouseListener (this);
}

void PointerTooltips::mouseEnter (const juce::MouseEvent&)
{
    cancelPendingUpdate();
    follow();
}

void PointerTooltips::mouseMove (const juce::MouseEvent&)
{
    follow();
}

void PointerTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving between two parts of the window leaves one before it enters the other: look once both are done.
    triggerAsyncUpdate();
}

void PointerTooltips::follow()
{
    if (tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);

    startTimer (getRestMs());
}

void PointerTooltips::handleAsyncUpdate()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

    if (under == nullptr || (under != &window && ! window.isParentOf (under)))
    {
        stopTimer();
        tooltips.reset();
    }
}

void PointerTooltips::timerCallback()
{
    // A tip on show stays until the tooltip window itself hides it; the pointer rests, so none would show anew.
    if (tooltips != nullptr && tooltips->isVisible())
        return;

    stopTimer();
    tooltips.reset();
}
