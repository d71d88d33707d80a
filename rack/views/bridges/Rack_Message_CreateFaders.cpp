#include "Rack_Message_CreateFaders.h"

#include "rack/views/bridges/Rack_FaderBridge_OpenGL.h"

void Rack_Message_CreateFaders::messageCallback()
{
    if (auto* bridge = dynamic_cast<Rack_FaderBridge_OpenGL*> (ref->owner))
    {
        bridge->CreateFaders();
        bridge->resized();
    }
}
