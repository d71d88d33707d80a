#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PlugInsViewport;

/** The black area in which a plug-in viewport places its editors; it scrolls the viewport when dragged or
    wheeled. */
class PlugInScrollArea : public juce::Component
{
public:
    explicit PlugInScrollArea (PlugInsViewport& owner);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    PlugInsViewport& owner;
    juce::Point<int> lastMouse;
};
