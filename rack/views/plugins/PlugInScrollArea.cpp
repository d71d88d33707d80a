/*
 * Turns mouse drags and wheel moves over the background into moves of the viewport's vertical bar,
 * whose listener then places the editors again.
 */
#include "PlugInScrollArea.h"

#include "rack/views/plugins/PlugInsViewport.h"

PlugInScrollArea::PlugInScrollArea (PlugInsViewport& ownerToUse)
    : owner (ownerToUse)
{
}

bool PlugInScrollArea::hitTest (int, int)
{
    return true;
}

void PlugInScrollArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void PlugInScrollArea::mouseDown (const juce::MouseEvent& event)
{
    lastMouse = event.getScreenPosition();
}

void PlugInScrollArea::mouseDrag (const juce::MouseEvent& event)
{
    // The content follows the mouse.
    const auto position = event.getScreenPosition();
    auto& bar = owner.GetVerticalScrollBar();
    // Dragging 10 pixels down lowers the range start by 10; the synchronous message places the
    // editors before this returns.
    bar.setCurrentRangeStart (bar.getCurrentRangeStart() - (position.y - lastMouse.y), juce::sendNotificationSync);
    lastMouse = position;
}

void PlugInScrollArea::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    owner.GetVerticalScrollBar().mouseWheelMove (event, wheel);
}
