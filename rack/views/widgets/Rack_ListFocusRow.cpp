/*
 * Keeps the lists in the order they were added and resolves arrow keys against that order. A
 * result of false or 0 leaves the key to the caller.
 */
#include "Rack_ListFocusRow.h"

#include "rack/views/widgets/Rack_ListBox.h"

// Only a pointer to the list is stored, so the list must still exist whenever MoveFocus runs.
void Rack_ListFocusRow::Add (Rack_ListBox& list, std::function<bool()> reachable, std::function<void()> takeFocus)
{
    stops.push_back ({ &list, std::move (reachable), std::move (takeFocus) });
}

bool Rack_ListFocusRow::MoveFocus (const Rack_ListBox& from, const juce::KeyPress& key) const
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    const int step = code == juce::KeyPress::leftKey ? -1 : code == juce::KeyPress::rightKey ? 1 : 0;
    const auto at =
        std::find_if (stops.begin(), stops.end(), [&from] (const Stop& stop) { return stop.list == &from; });

    if (step == 0 || at == stops.end())
        return false;

    const auto index = (int) std::distance (stops.begin(), at) + step;

    if (! juce::isPositiveAndBelow (index, (int) stops.size()))
        return false;

    const auto& next = stops[(size_t) index];

    // An unreachable neighbour ends the move; lists beyond it are not tried.
    if (next.reachable && ! next.reachable())
        return false;

    if (next.takeFocus)
        next.takeFocus();
    else
        next.list->grabKeyboardFocus();

    return true;
}

int Rack_ListFocusRow::RunsOut (Rack_ListBox& list, const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return 0;

    const int row = list.getSelectedRow();

    if (key.isKeyCode (juce::KeyPress::upKey) && row == 0)
        return -1;

    // In an empty list without a selection, row is -1 and getNumRows() - 1 is -1 as well, so down
    // reports 1 while up reports 0.
    if (key.isKeyCode (juce::KeyPress::downKey) && row == list.getNumRows() - 1)
        return 1;

    return 0;
}
