#pragma once

#include "rack/views/bridges/Rack_RefObject.h"

#include <juce_events/juce_events.h>

/** Posted by an OpenGL fader bridge's render thread once its context exists: on the message thread it assigns
    the bridge's faders and lays them out, unless the bridge is gone. */
class Rack_Message_CreateFaders : public juce::MessageManager::MessageBase
{
public:
    explicit Rack_Message_CreateFaders (Rack_RefObject::CRef::Ptr r)
        : ref (std::move (r))
    {
    }

    void messageCallback() override;

private:
    Rack_RefObject::CRef::Ptr ref;
};
