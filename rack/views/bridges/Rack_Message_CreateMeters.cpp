#include "Rack_Message_CreateMeters.h"

#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"

void Rack_Message_CreateMeters::messageCallback()
{
    if (auto* bridge = dynamic_cast<Rack_MeterBridge_OpenGL*> (ref->owner))
    {
        bridge->CreateMeters (bridge->GetMeterPair());
        bridge->resized();
    }
}
