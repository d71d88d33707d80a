#pragma once

#include "rack/client/Rack_Listener.h"

/** Hears from the snapshots model (Rack_Snapshots) of the operations the mixer holds back. */
class Rack_Snapshots_Listener : public Rack_Listener
{
public:
    /** An operation started or stopped waiting for the mixer, or what it waits for changed. */
    virtual void waitingChanged() = 0;
};
