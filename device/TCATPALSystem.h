#pragma once

#include "sdk/tcat/host/pal/system_impl.h"

#include <juce_events/juce_events.h>

/** The DICE system, extended to announce every change of its bus list as the action message
    "TCATPALSystem-update_buslist".
*/
class TCATPALSystem : public tcat::dice::system_impl, public juce::ActionBroadcaster
{
public:
    /** Use Create. */
    TCATPALSystem();

    /** Closes the system first, so no notice reaches it while it goes. */
    ~TCATPALSystem() override;

    /** Makes and creates a system; passes on the exception of a failed creation, after closing what was made. */
    static tcat::dice::reference<TCATPALSystem> Create();

    /** Passes the notice to the buses, then posts "TCATPALSystem-update_buslist" once. */
    void update_buslist() override;
};
