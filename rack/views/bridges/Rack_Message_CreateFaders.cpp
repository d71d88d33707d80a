/*
 * Creates the target's faders before laying them out, and does nothing when the cast yields null.
 */
#include "Rack_Message_CreateFaders.h"

#include "rack/views/bridges/Rack_FaderBridge_OpenGL.h"

void Rack_Message_CreateFaders::messageCallback()
{
    if (auto* target = dynamic_cast<Rack_FaderBridge_OpenGL*> (bridge.getComponent()))
    {
        target->CreateFaders();
        target->resized();
    }
}
