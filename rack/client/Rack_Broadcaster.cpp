/*
 * Keeps a set of listeners it does not own and gives each a pointer back to itself, which it
 * clears on destruction.
 */
#include "Rack_Broadcaster.h"

#include "rack/client/Rack_Listener.h"

#include <juce_events/juce_events.h>

Rack_Broadcaster::~Rack_Broadcaster()
{
    // The loop walks a copy, so it stays valid should SetBroadcaster lead back to RemoveListener.
    const auto copy = listeners;

    for (auto* listener : copy)
        listener->SetBroadcaster (nullptr);

    listeners.clear();
}

void Rack_Broadcaster::AddListener (Rack_Listener* listener)
{
    if (listener == nullptr)
        return;

    listener->SetBroadcaster (this);
    listeners.insert (listener);
}

void Rack_Broadcaster::RemoveListener (Rack_Listener* listener)
{
    listeners.erase (listener);
}
