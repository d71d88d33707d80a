#pragma once

#include <juce_events/juce_events.h>

class CMxRoot;

/** The device-change check the root posts every second: on the message thread it refreshes the unit list and
    lets the root follow units that arrived or left.

    It names the root it was posted for and does nothing when that root is no longer the server's. While a prompt
    is open, mixers follow their units going and coming back, and the rest waits for the prompt to close. */
class CheckForDeviceChangeMessage : public juce::Message
{
public:
    /** A check for a root (null: nothing to do). */
    explicit CheckForDeviceChangeMessage (CMxRoot* root);

    /** Runs the check. */
    void messageCallback() override;

private:
    CMxRoot* const root;
};
