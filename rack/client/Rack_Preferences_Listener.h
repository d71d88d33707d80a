#pragma once

#include "rack/client/Rack_Listener.h"

/** Hears of changes of the rack preferences, by key index (see Rack_Preferences::Key). */
class Rack_Preferences_Listener : public Rack_Listener
{
public:
    virtual void preferenceChanged (int key) { (void) key; }
};
