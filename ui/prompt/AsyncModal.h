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
};
