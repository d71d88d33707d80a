#include "JSrvr_Command.h"

#include <juce_gui_basics/juce_gui_basics.h>

void JSrvr_Command::usage (juce::DynamicObject& result)
{
    result.setProperty ("command", name);
}

bool JSrvr_Command::reachesAsAClick (juce::Component& component)
{
    if (! component.isCurrentlyBlockedByAnotherModalComponent())
        return true;

    // One pop-up at a time: what a click outside the menus does, whatever the pointer lies over.
    const juce::Component::SafePointer<juce::Component> target (&component);

    if (! juce::PopupMenu::dismissAllActiveMenus())
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->inputAttemptWhenModal();

    return target != nullptr && ! target->isCurrentlyBlockedByAnotherModalComponent();
}
