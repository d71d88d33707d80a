/*
 * Ties a listener to one broadcaster: a move takes it off the old list before joining the new, and
 * destruction takes it off too.
 */
#include "Rack_Listener.h"

#include "rack/client/Rack_Broadcaster.h"

Rack_Listener::~Rack_Listener()
{
    if (broadcaster != nullptr)
        broadcaster->RemoveListener (this);
}

void Rack_Listener::SetBroadcaster (Rack_Broadcaster* newBroadcaster)
{
    if (newBroadcaster == broadcaster)
        return;

    if (broadcaster != nullptr)
        broadcaster->RemoveListener (this);

    broadcaster = newBroadcaster;

    if (newBroadcaster != nullptr)
        newBroadcaster->AddListener (this);
}
