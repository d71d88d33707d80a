#pragma once

#include "reference.h"

#include <cstdint>

namespace tcat
{
namespace dice
{
class device;

/** The notices a device sends its listeners, besides mount and unmount. */
enum class device_event
{
    nickname,
    idx,
    state,
    clock,
    rx,
    tx,
    rx_locked,
    tx_locked,
    locked,
    firmware_progress,
    user
};

/** Follows one device of a bus: derive from it, override the notices of interest and attach it with
    device::attach. Notices arrive as for a bus_listener.
*/
class device_listener
{
public:
    device_listener() = default;
    device_listener (const device_listener&) = delete;
    device_listener& operator= (const device_listener&) = delete;

    /** Detaches from the device still held. */
    virtual ~device_listener();

    /** The listener was attached to the device; stores the reference. */
    virtual void mount (const reference<device>& device);
    /** The listener left its device (detached, or the device left the bus); empties the reference. */
    virtual void unmount();

    /** The unit's nickname changed. */
    virtual void update_nickname() {}
    /** The unit's position on the bus changed. */
    virtual void update_idx() {}
    /** The unit's state changed. */
    virtual void update_state() {}
    /** The unit's clock changed. */
    virtual void update_clock() {}
    /** The unit's receive streams changed. */
    virtual void update_rx() {}
    /** The unit's transmit streams changed. */
    virtual void update_tx() {}
    /** The lock of the unit's receive streams changed. */
    virtual void update_rx_locked() {}
    /** The lock of the unit's transmit streams changed. */
    virtual void update_tx_locked() {}
    /** The unit's clock lock changed. */
    virtual void update_locked() {}
    /** A firmware upload moved on. */
    virtual void firmware_progress (std::uint32_t /*percent*/, std::uint32_t /*error*/) {}
    /** The unit sent a user notice. */
    virtual void update_user (std::uint32_t /*value*/) {}

    /** The device this listener is attached to; empty while detached. */
    reference<device> attached_device() const;

    /** Calls the notice named by the event (the argument-taking notices get zeros). */
    void notify (device_event event);

private:
    reference<device> dev;
};
} // namespace dice
} // namespace tcat
