#pragma once

#include "rack/client/Rack_Broadcaster.h"

#include <juce_events/juce_events.h>

/** The blink clock of the rack: every 500 ms it tells its listeners (Rack_Blink_Listener) and then inverts its
    phase. The application base owns it and hands it to its windows' documents, whose views give it to what
    blinks. Message thread only. */
class Rack_BlinkManager : public Rack_Broadcaster, private juce::Timer
{
public:
    static constexpr int intervalMs = 500; ///< the blink period

    /** Phase false; starts the clock. */
    Rack_BlinkManager();
    /** Stops the clock; the listeners are detached. */
    ~Rack_BlinkManager();

    /** The phase; it alternates on every tick. */
    bool GetPhase() const noexcept { return phase; }

    /** Tells every listener, then inverts the phase (the timer calls it; tests call it directly). */
    void Tick();

private:
    void timerCallback() override { Tick(); }

    bool phase = false;

    JUCE_DECLARE_NON_COPYABLE (Rack_BlinkManager)
};
