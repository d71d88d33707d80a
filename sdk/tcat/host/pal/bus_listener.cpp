/*
 * Holds a listener's link to its bus and turns each event into a call of the matching virtual
 * notice. bus_impl::attach calls mount and detach calls unmount, so an override of either must
 * call the base version to keep the reference that attached_bus and the destructor rely on.
 */
#include "bus_listener.h"

#include "bus_impl.h"
#include "lock.h"

namespace tcat
{
namespace dice
{
bus_listener::~bus_listener()
{
    const lock::scoped held;

    // The local copy keeps the bus alive while detach runs, because unmount resets the member. The
    // derived part is already gone here, so this class's own unmount runs, not an override.
    if (auto attached = bus)
        attached->detach (*this);
}

void bus_listener::mount (const reference<bus_impl>& newBus)
{
    const lock::scoped held;
    bus = newBus;
}

void bus_listener::unmount()
{
    const lock::scoped held;
    bus.reset();
}

reference<bus_impl> bus_listener::attached_bus() const
{
    const lock::scoped held;
    return bus;
}

void bus_listener::notify (bus_event event)
{
    switch (event)
    {
        case bus_event::rate_readonly: update_rate_readonly(); break;
        case bus_event::sync_readonly: update_sync_readonly(); break;
        case bus_event::master_readonly: update_master_readonly(); break;
        case bus_event::op_mode_readonly: update_op_mode_readonly(); break;
        case bus_event::io_size_readonly: update_io_size_readonly(); break;
        case bus_event::nickname_readonly: update_nickname_readonly(); break;
        case bus_event::clock: update_clock(); break;
        case bus_event::clock_caps: update_clock_caps(); break;
        case bus_event::sync: update_sync(); break;
        case bus_event::sync_names: update_sync_names(); break;
        case bus_event::sync_caps: update_sync_caps(); break;
        case bus_event::devicelist: update_devicelist(); break;
        case bus_event::buslist: update_buslist(); break;
        case bus_event::master: update_master(); break;
        case bus_event::op_mode: update_op_mode(); break;
    }
}
} // namespace dice
} // namespace tcat
