#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framed panel in the middle of a rack dialog: filled with the dialog background, a 4-pixel dialog frame along
    its edge. It lays out its children through the function its dialog gives it. */
class Rack_DialogContent : public juce::Component
{
public:
    Rack_DialogContent() = default;

    /** Called by resized to lay the panel's children out. */
    std::function<void()> onResized;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_DialogContent)
};
