#pragma once

#include "TCATPALSystem.h"
#include "VexaTCATPALBus.h"

#include <juce_events/juce_events.h>

/** The mixer's door to the DICE layer: opens the DICE system, follows its first bus through the embedded
    VexaTCATPALBus and receives every device and bus message on the message thread.

    The root derives from it and implements actionListenerCallback; it reads unit nicknames, the error counters,
    the clock code and the rate-read-only state through bus.
*/
class VexaTCATPALInterface : public juce::ActionBroadcaster, public juce::ActionListener
{
public:
    /** The driver version named in the alert when the driver is of the wrong version. */
    static constexpr const char* requiredDriverVersion = "4.1.2";

    VexaTCATPALInterface();

    /** Closes the system (every bus listener receives unmount), then lets the bus and the system go. */
    ~VexaTCATPALInterface() override;

    /** Creates the DICE system and wires its messages to this object; called once, on the message thread. On
        failure shows one alert through the prompt service and answers false; the mixer runs on without the
        DICE layer. Calling it again once the system is open does nothing and answers true. */
    bool Open();

    /** Receives every "TCATPALBus-" and "TCATPALDevice-" message on the message thread. */
    void actionListenerCallback (const juce::String& message) override = 0;

    /** The followed bus: unit nicknames, error counters, clock code and rate-read-only state. */
    VexaTCATPALBus& GetBus() { return bus; }
    /** The followed bus, for reading. */
    const VexaTCATPALBus& GetBus() const { return bus; }

protected:
    /** The DICE system; empty until Open created it. */
    tcat::dice::reference<TCATPALSystem> system;

    /** The first bus of the system with its master unit, nicknames, error counters and clock code. */
    VexaTCATPALBus bus;
};
