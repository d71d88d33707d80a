#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_MeterBridge_OpenGL;

/** Posted by an OpenGL bridge's render thread once its context exists: on the message thread it assigns the
    bridge's meters and lays them out, unless the bridge is gone. */
class Rack_Message_CreateMeters : public juce::MessageManager::MessageBase
{
public:
    explicit Rack_Message_CreateMeters (juce::Component::SafePointer<Rack_MeterBridge_OpenGL> b)
        : bridge (std::move (b))
    {
    }

    void messageCallback() override;

private:
    juce::Component::SafePointer<Rack_MeterBridge_OpenGL> bridge;
};
