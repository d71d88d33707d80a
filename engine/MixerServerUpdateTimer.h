#pragma once

#include "platform/timer/MessageThreadTicker.h"

/** The mixer server's update timer: timer 0 every 20 ms and timer 1 every second, both started when it is made.

    Each tick walks the whole tree with its timer id inside one unit-order scope; the one-second tick then saves
    changed engine preferences. The walk goes on while a prompt waits for the user (the units stay followed), but
    not while the mixers are cleared or loaded, nor inside a walk that opened a prompt itself, nor while a unit
    settles behind the connecting notice (MixerServer::AreTicksHeld). The ticks wake the message loop directly
    (MessageThreadTicker), which keeps an idle engine cheap. Message thread only.
*/
class MixerServerUpdateTimer
{
public:
    /** The 20 ms tick's id. */
    static constexpr int kFastTimer = 0;

    /** The one-second tick's id. */
    static constexpr int kSlowTimer = 1;

    /** Starts both timers. */
    MixerServerUpdateTimer();
    ~MixerServerUpdateTimer();

    /** Starts both timers at their intervals. */
    void startTimers();

    /** Stops both timers. */
    void stopTimers();

    /** True when both timers run. */
    bool areTimersRunning() const;

    /** Runs one tick of a timer id now (the server's start runs one of each; tests step time with it). */
    void timerCallback (int timerId);

private:
    MessageThreadTicker fastTicker { [this] { timerCallback (kFastTimer); } };
    MessageThreadTicker slowTicker { [this] { timerCallback (kSlowTimer); } };

    JUCE_DECLARE_NON_COPYABLE (MixerServerUpdateTimer)
};
