/*
 * Orders a drag over the overview's cells into a range, tests cells against it and toggles
 * isolation across its channels.
 */
#include "Rack_OverviewEditor.h"

#include "rack/client/Rack_Session.h"

#include <juce_events/juce_events.h>

#include <utility>

Rack_OverviewEditor::Rack_OverviewEditor (Rack_Session* sessionToUse)
    : session (sessionToUse)
{
}

void Rack_OverviewEditor::Normalise()
{
    // Kept before the swaps: a drag from channel 5, slot 3 to channel 2, slot 1 ends as channels 2
    // to 5, all on slot 3.
    const int startSlot = anchorSlot;

    if (anchorChannel > currentChannel)
        std::swap (anchorChannel, currentChannel);

    if (anchorSlot > currentSlot)
        std::swap (anchorSlot, currentSlot);

    if (anchorChannel != currentChannel)
        anchorSlot = currentSlot = startSlot;
}

bool Rack_OverviewEditor::Contains (int channel, int slot) const noexcept
{
    if (! ContainsChannel (channel))
        return false;

    if (anchorChannel == currentChannel)
        return slot >= GetFirstSlot() && slot <= GetLastSlot();

    return slot == anchorSlot;
}

void Rack_OverviewEditor::ToggleIsolate()
{
    if (session == nullptr)
        return;

    // Read before Normalise, which may swap the anchor to the other end of the range.
    const bool isolate = ! session->IsIsolated (anchorChannel);
    Normalise();

    for (int channel = anchorChannel; channel <= currentChannel; ++channel)
        session->SetIsolate (channel, isolate);
}
