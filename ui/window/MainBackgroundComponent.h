#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The component the mixer window's main viewport scrolls: it holds the input strips' viewport and the master
    section and paints a strip of artwork along its bottom, short of the inset on the right. */
class MainBackgroundComponent : public juce::Component
{
public:
    /** The inset is the width left free on the right (the vertical scroll bar's place). */
    explicit MainBackgroundComponent (int inset);

    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    int inset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainBackgroundComponent)
};
