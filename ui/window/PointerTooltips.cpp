#include "ui/window/PointerTooltips.h"

PointerTooltips::PointerTooltips (juce::Component& windowToWatch, int delay)
    : window (windowToWatch)
    , delayMs (delay)
{
    JUCE_ASSERT_MESSAGE_THREAD
    window.addMouseListener (this, true);
}

PointerTooltips::~PointerTooltips()
{
    window.removeMouseListener (this);
}

void PointerTooltips::mouseEnter (const juce::MouseEvent&)
{
    cancelPendingUpdate();

    if (tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);
}

void PointerTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving between two parts of the window leaves one before it enters the other: look once both are done.
    triggerAsyncUpdate();
}

void PointerTooltips::handleAsyncUpdate()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

    if (under == nullptr || (under != &window && ! window.isParentOf (under)))
        tooltips.reset();
}
