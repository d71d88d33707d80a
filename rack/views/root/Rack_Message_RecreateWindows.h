#pragma once

#include <juce_events/juce_events.h>

class Rack_Application_Base;

/** Posted when the display configuration changed: on the message thread it deletes every rack window and
    creates them again for the displays there are now. It holds the application base weakly, so a message
    delivered after the base has gone does nothing. */
class Rack_Message_RecreateWindows : public juce::Message
{
public:
    explicit Rack_Message_RecreateWindows (Rack_Application_Base& application);

    void messageCallback() override;

private:
    juce::WeakReference<Rack_Application_Base> application;
};
