#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The fonts that strip widgets take from the application's look: one place to change when the look-and-feel
    offers its own. Until then these are the framework's default faces at the given heights. */
class StripLookDefaults
{
public:
    /** The plain text face ("Arial") at a height. */
    static juce::Font getArialFont (float height);
};
