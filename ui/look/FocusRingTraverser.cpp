/*
 * Chooses the control that Tab or Shift+Tab reaches and shows the focus outline on it. Steps in
 * either direction, entry from the window and focusWithRing all pass through mark, which moves the
 * outline from the last marked control to the new one. The marked control is held in one static
 * reference shared by all traversers.
 */
#include "FocusRingTraverser.h"

namespace
{
// The one control that shows the ring; the mark goes when the ring moves on.
juce::WeakReference<juce::Component>& marked()
{
    // The reference is weak, so a control deleted while marked reads as null and is not touched.
    static juce::WeakReference<juce::Component> component;
    return component;
}
} // namespace

juce::Component* FocusRingTraverser::getNextComponent (juce::Component* current)
{
    return mark (juce::KeyboardFocusTraverser::getNextComponent (current), current, true);
}

juce::Component* FocusRingTraverser::getPreviousComponent (juce::Component* current)
{
    return mark (juce::KeyboardFocusTraverser::getPreviousComponent (current), current, false);
}

juce::Component* FocusRingTraverser::mark (juce::Component* next, juce::Component* current, bool forwards)
{
    // Past either end the base traverser finds nothing, so the step wraps round to the container's
    // first or last control.
    if (next == nullptr && current != nullptr)
    {
        if (auto* container = current->findKeyboardFocusContainer())
        {
            const auto all = getAllComponents (container);

            if (! all.empty())
                next = forwards ? all.front() : all.back();
        }
    }

    // The old outline also goes when next is null, and stays when the step lands on the same
    // control.
    if (auto* previous = marked().get(); previous != nullptr && previous != next)
        previous->setHasFocusOutline (false);

    if (next != nullptr)
        next->setHasFocusOutline (true);

    marked() = next;
    return next;
}

bool FocusRingTraverser::enterFromWindow (juce::Component& window, const juce::KeyPress& key)
{
    // Only a window that holds the focus itself is handled; once a control has it, this returns
    // false.
    if (! key.isKeyCode (juce::KeyPress::tabKey) || juce::Component::getCurrentlyFocusedComponent() != &window)
        return false;

    const auto forwards = ! key.getModifiers().isShiftDown();
    FocusRingTraverser traverser;
    const auto all = traverser.getAllComponents (&window);

    if (all.empty())
        return false;

    focusWithRing (*(forwards ? all.front() : all.back()));
    return true;
}

void FocusRingTraverser::focusWithRing (juce::Component& control)
{
    // A temporary traverser will do because the mark is static, and the null current skips the
    // wrap-round.
    FocusRingTraverser().mark (&control, nullptr, true);
    control.grabKeyboardFocus();
}
