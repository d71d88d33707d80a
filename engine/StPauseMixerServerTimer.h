#pragma once

#include <juce_core/juce_core.h>

/** Pauses the mixer server's update timers for its lifetime, around a modal prompt: when asked to pause and both
    timers run, they stop, and they start again at the end. Timers already stopped stay stopped. */
class StPauseMixerServerTimer
{
public:
    /** Stops both timers when pause is true and both run. */
    explicit StPauseMixerServerTimer (bool pause);

    /** Restarts the timers this scope stopped. */
    ~StPauseMixerServerTimer();

private:
    const bool pauseRequested;
    bool timersWereRunning = false;

    JUCE_DECLARE_NON_COPYABLE (StPauseMixerServerTimer)
};
