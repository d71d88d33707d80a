#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Runs an action once on the window of the next menu that opens (it is then the modal component). The check
    repeats every 10 ms from the message loop for as long as the watch is held; the test holds it, so a menu that
    opened and closed between two checks leaves no check running past the test. */
class MenuWatch : private juce::Timer
{
public:
    explicit MenuWatch (std::function<void (juce::Component& menu)> actionToRun)
        : action (std::move (actionToRun))
    {
        startTimer (10);
    }

    ~MenuWatch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (auto* menu = juce::Component::getCurrentlyModalComponent())
        {
            stopTimer();
            action (*menu);
        }
    }

    std::function<void (juce::Component&)> action;
};

[[nodiscard]] inline std::unique_ptr<MenuWatch> whenMenuOpens (std::function<void (juce::Component& menu)> action)
{
    return std::make_unique<MenuWatch> (std::move (action));
}

/** Runs the message loop until no menu is open and the answer of the one that closed has been carried out (menus
    show without a loop of their own, so the call that opened one has returned long before). */
inline bool awaitMenuClosed()
{
    const bool closed = pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    pumpPendingMessages();
    return closed;
}
