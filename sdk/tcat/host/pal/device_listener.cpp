/*
 * Ties a listener to one device and maps each event to a virtual notice. device::attach and detach
 * go through mount and unmount, which set and clear the reference that attached_device and the
 * destructor read, so overrides need to call the base versions.
 */
#include "device_listener.h"

#include "device.h"
#include "lock.h"

namespace tcat
{
namespace dice
{
device_listener::~device_listener()
{
    const lock::scoped held;

    // Takes this object's pointer out of the device's list before the object is gone; the copy
    // keeps the device alive while unmount resets dev.
    if (auto attached = dev)
        attached->detach (*this);
}

void device_listener::mount (const reference<device>& newDevice)
{
    const lock::scoped held;
    dev = newDevice;
}

void device_listener::unmount()
{
    const lock::scoped held;
    dev.reset();
}

reference<device> device_listener::attached_device() const
{
    const lock::scoped held;
    return dev;
}

void device_listener::notify (device_event event)
{
    switch (event)
    {
        case device_event::nickname: update_nickname(); break;
        case device_event::idx: update_idx(); break;
        case device_event::state: update_state(); break;
        case device_event::clock: update_clock(); break;
        case device_event::rx: update_rx(); break;
        case device_event::tx: update_tx(); break;
        case device_event::rx_locked: update_rx_locked(); break;
        case device_event::tx_locked: update_tx_locked(); break;
        case device_event::locked: update_locked(); break;
        case device_event::firmware_progress: firmware_progress (0, 0); break;
        case device_event::user: update_user (0); break;
    }
}
} // namespace dice
} // namespace tcat
