#pragma once

#include "rack/client/Rack_Broadcaster.h"

#include <juce_events/juce_events.h>

/** The one blink clock of the rack: every 500 ms it tells its listeners (Rack_Blink_Listener) and then inverts
    its phase. The application base owns the single instance; a static pointer names it while it exists. Message
    thread only. */
class Rack_BlinkManager : public Rack_Broadcaster, private juce::Timer
{
public:
    static constexpr int intervalMs = 500; ///< the blink period

    /** Phase false; becomes the instance and starts the clock. */
    Rack_BlinkManager();
    /** Stops the clock and stops being the instance; the listeners are detached. */
    ~Rack_BlinkManager();

    /** The instance, or null. */
    static Rack_BlinkManager* GetInstance() noexcept { return instance; }

    /** The phase; it alternates on every tick. */
    bool GetPhase() const noexcept { return phase; }

    /** Tells every listener, then inverts the phase (the timer calls it; tests call it directly). */
    void Tick();

private:
    void timerCallback() override { Tick(); }

    bool phase = false;
    static Rack_BlinkManager* instance;

    JUCE_DECLARE_NON_COPYABLE (Rack_BlinkManager)
};
