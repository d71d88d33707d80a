#pragma once

#include "rack/client/Rack_Listener.h"

/** Hears the rack's shared 500 ms blink clock (Rack_BlinkManager). */
class Rack_Blink_Listener : public Rack_Listener
{
public:
    /** One blink; the manager's phase is still the one before this tick. */
    virtual void blinkTick() {}
};
