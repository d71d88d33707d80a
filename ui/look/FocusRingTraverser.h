#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The keyboard focus order of the program's own windows and prompts (the framework's), which also marks the
    control that Tab or Shift+Tab moves the focus to so that it shows a focus ring (the look-and-feel's focus
    outline). A control focused by the mouse or by a window's opening shows none, and the ring goes with the
    focus. The order wraps around at both ends. Message thread only. */
class FocusRingTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;

    /** Tab or Shift+Tab in a window that has the focus itself (as a window does once it is opened or clicked):
        moves the focus to the window's first or last control, with the ring, and answers true. The framework's Tab
        only moves between the controls of a window. False for other keys and while a control has the focus. */
    static bool enterFromWindow (juce::Component& window, const juce::KeyPress& key);

    /** Gives a control the keyboard focus with the ring, as Tab does. */
    static void focusWithRing (juce::Component& control);

private:
    juce::Component* mark (juce::Component* next, juce::Component* current, bool forwards);
};
