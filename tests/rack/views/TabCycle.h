#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the user sees of the control that has the keyboard focus: a button by its text, "field" for a text field
    (or its open editor), "chooser", "list", and "none" when nothing inside the window has it. */
inline juce::String focusedControl (juce::Component& window)
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr && c != &window;
         c = c->getParentComponent())
    {
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr || dynamic_cast<juce::Label*> (c) != nullptr)
            return "field";

        if (dynamic_cast<juce::ComboBox*> (c) != nullptr)
            return "chooser";

        if (dynamic_cast<juce::ListBox*> (c) != nullptr)
            return "list";

        if (auto* button = dynamic_cast<juce::Button*> (c))
            return button->getButtonText();
    }

    return "none";
}

/** Presses Tab (Shift+Tab when backwards) in the window the given number of times, each through the window's peer
    as a typed key, and answers the control the focus is on at the start and after each press. */
inline juce::StringArray tabThrough (juce::Component& window, int presses, bool backwards = false)
{
    juce::StringArray visited { focusedControl (window) };

    for (int i = 0; i < presses; ++i)
    {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress (
                juce::KeyPress (juce::KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : 0, 0));

        // A text field that takes the focus hands it to its editor from the queue.
        pumpPendingMessages();
        visited.add (focusedControl (window));
    }

    return visited;
}
