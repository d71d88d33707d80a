#include "ModalLoop.h"

#include "platform/events/NestedMessageLoop.h"

#include <memory>

int ModalLoop::run (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The result arrives after the component left the modal state, or never when the loop ends first: it is
    // shared with the callback rather than kept on this stack.
    struct Result
    {
        bool arrived = false;
        int value = 0;
    };

    auto result = std::make_shared<Result>();
    const juce::Component::SafePointer<juce::Component> safe (&component);
    const juce::Component::SafePointer<juce::Component> lastFocus (juce::Component::getCurrentlyFocusedComponent());

    component.enterModalState (true,
                               juce::ModalCallbackFunction::create (
                                   [result] (int value)
                                   {
                                       result->value = value;
                                       result->arrived = true;
                                   }),
                               false);

    if (! NestedMessageLoop::runUntil ([&result] { return result->arrived; }) && safe != nullptr)
        safe->exitModalState (0);

    if (lastFocus != nullptr && lastFocus->isShowing() && ! lastFocus->isCurrentlyBlockedByAnotherModalComponent())
        lastFocus->grabKeyboardFocus();

    return result->arrived ? result->value : 0;
}
