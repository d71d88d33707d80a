#pragma once

#include <juce_events/juce_events.h>

/** Looks at the display configuration once a second, since the X server tells the framework nothing of a
    change. Re-reading the framework's displays tells every window of a change the way the framework reports it
    (parentSizeChanged), and nothing when they are the same. Message thread only. */
class Rack_DisplayWatcher : private juce::Timer
{
public:
    static constexpr int intervalMs = 1000; ///< how often the displays are looked at

    ~Rack_DisplayWatcher() override { stopTimer(); }

    void Start() { startTimer (intervalMs); }
    void Stop() { stopTimer(); }
    bool IsRunning() const { return isTimerRunning(); }

    /** One look now. */
    static void Check();

private:
    void timerCallback() override { Check(); }
};
