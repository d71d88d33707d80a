/*
 * Runs a window modally through the framework's modal manager and reports its result by callback.
 * Before the window takes the focus, show remembers the focused control, so that the callback can
 * give the focus back.
 */
#include "AsyncModal.h"

juce::Component::SafePointer<juce::Component> AsyncModal::show (juce::Component* window,
                                                                std::function<void (int)> completion)
{
    const juce::Component::SafePointer<juce::Component> shown (window);
    const juce::Component::SafePointer<juce::Component> lastFocus (juce::Component::getCurrentlyFocusedComponent());
    noteFocusLeavingItsWindow();

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [lastFocus, completion = std::move (completion)] (int result)
                                 {
                                     // The focus goes back before the completion runs, so a
                                     // completion that focuses something else or opens another
                                     // window has the last word.
                                     if (lastFocus != nullptr && lastFocus->isShowing()
                                         && ! lastFocus->isCurrentlyBlockedByAnotherModalComponent())
                                         lastFocus->grabKeyboardFocus();

                                     if (completion)
                                         completion (result);
                                 }),
                             true);
    return shown;
}

void AsyncModal::noteFocusLeavingItsWindow()
{
    // Without a focused control, or with one that is in no window, there is nothing to tell.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* peer = focused->getPeer())
            peer->handleFocusLoss();
}
