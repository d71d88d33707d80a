#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shows a window modally without a loop of its own: the call returns at once and the window's modal result goes
    to a completion once it leaves the modal state. Message thread only. */
class AsyncModal
{
public:
    /** Takes the window, makes it modal, visible and focused, and returns. Once it leaves the modal state the
        keyboard focus goes back to the control that had it before (when that still shows and is not blocked), the
        completion hears the modal result and the window is deleted. A window deleted while modal answers 0. */
    static juce::Component::SafePointer<juce::Component> show (juce::Component* window,
                                                               std::function<void (int result)> completion);

    /** Tells the window that has the keyboard focus that it loses it to a window about to show, with the control
        that has it. The window system tells it later, and that can come after the new window took the focus: the
        window would then keep no control to give the focus back to when it returns, and give it to its first
        control instead. show does this before its window takes the focus. */
    static void noteFocusLeavingItsWindow();
};
