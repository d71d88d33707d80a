/*
 * Recreates the target's meters with its current meter pair, then lays them out; a null target is
 * skipped.
 */
#include "Rack_Message_CreateMeters.h"

#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"

void Rack_Message_CreateMeters::messageCallback()
{
    if (auto* target = dynamic_cast<Rack_MeterBridge_OpenGL*> (bridge.getComponent()))
    {
        target->CreateMeters (target->GetMeterPair());
        target->resized();
    }
}
