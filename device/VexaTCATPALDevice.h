#pragma once

#include "sdk/tcat/host/pal/bus_listener.h"
#include "sdk/tcat/host/pal/device_listener.h"

#include <juce_events/juce_events.h>

/** Follows the master unit of a bus and posts each of its notices as an action message "TCATPALDevice-" followed
    by the notice's name. Embedded in a VexaTCATPALBus, which passes the messages on.
*/
class VexaTCATPALDevice : public tcat::dice::device_listener, public juce::ActionBroadcaster
{
public:
    VexaTCATPALDevice();

    /** Leaves the unit it follows. */
    ~VexaTCATPALDevice() override;

    /** Moves to the master unit of the bus the listener holds; does nothing while it holds none. */
    void FollowMaster (const tcat::dice::bus_listener& busListener);

    void mount (const tcat::dice::reference<tcat::dice::device>& device) override;
    void unmount() override;
    void update_nickname() override;
    void update_idx() override;
    void update_state() override;
    void update_clock() override;
    void update_rx() override;
    void update_tx() override;
    void update_rx_locked() override;
    void update_tx_locked() override;
    void update_locked() override;
    void firmware_progress (std::uint32_t percent, std::uint32_t error) override;
    void update_user (std::uint32_t value) override;

private:
    void post (const char* notice);
};
