#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a rack window on its display: every proposed window rectangle is replaced by the stored one (the display's
    area, or what a window manager's frame leaves of it). */
class Rack_WindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit Rack_WindowConstrainer (juce::Rectangle<int> displayArea)
        : area (displayArea)
    {
    }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    void SetArea (juce::Rectangle<int> newArea) noexcept { area = newArea; }

private:
    juce::Rectangle<int> area;
};
