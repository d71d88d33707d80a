#pragma once

#include "bus_impl.h"
#include "reference.h"
#include "sdk/tcat/host/tools/pal_notify/notifier.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <atomic>
#include <vector>

namespace tcat
{
namespace dice
{
/** A DICE system: the FireWire audio driver's buses and their units, kept up to date by its own notification
    thread.

    Make it with std::make_shared, then call create(); close it before it goes (its destructor does too, but a
    derived class should close in its own destructor so no notice reaches it half-destroyed). Every call takes
    the DICE lock.
*/
class system_impl : private simulation::observer
{
public:
    system_impl() = default;
    system_impl (const system_impl&) = delete;
    system_impl& operator= (const system_impl&) = delete;

    /** Closes the system. */
    ~system_impl() override;

    /** Opens the driver, starts the notification thread and reads the buses there. Throws an exception derived
        from tcat::exception::base when the driver cannot be used (xptn_driver_version for a driver of the wrong
        version); a failure of the first scan reaches the caller as tcat::exception::base with its message. Must
        not be called with the DICE lock held, since it waits for the notification thread. */
    void create();

    /** Stops the notification thread, then closes every bus: every listener of every bus and unit receives
        unmount. Calling it again does nothing. Must not be called from a notice. */
    void close();

    /** The buses, the most recently added first. */
    std::vector<reference<bus_impl>> buses() const;

    /** Called after the bus list changed: passes the notice to every bus's listeners. */
    virtual void update_buslist();

private:
    void hardware_changed (const hardware_event& event) override;
    void handle (const hardware_event& event);
    void scan_buses (bool announce);
    reference<bus_impl> find_bus (int id) const;

    notifier thread;
    std::vector<reference<bus_impl>> bus_list;
    std::atomic<bool> observing { false };
};
} // namespace dice
} // namespace tcat
