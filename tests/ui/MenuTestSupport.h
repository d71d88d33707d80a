#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Once a menu is open (it is then the modal component), runs the action on its window. The check repeats every
    10 ms from the message loop; each repeat owns only its own copy of the action, so nothing outlives the test. */
inline void whenMenuOpens (std::function<void (juce::Component& menu)> action)
{
    juce::Timer::callAfterDelay (10,
                                 [action]
                                 {
                                     if (auto* menu = juce::Component::getCurrentlyModalComponent())
                                         action (*menu);
                                     else
                                         whenMenuOpens (action);
                                 });
}

/** Runs the message loop until no menu is open and the answer of the one that closed has been carried out (menus
    show without a loop of their own, so the call that opened one has returned long before). */
inline bool awaitMenuClosed()
{
    const bool closed = pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    pumpPendingMessages();
    return closed;
}
