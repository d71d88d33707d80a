#pragma once

#include "bus_listener.h"
#include "device.h"
#include "device_listener.h"
#include "reference.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tcat
{
namespace dice
{
/** One FireWire bus of a DICE system: its units, master, clock and error counters.

    Its state is what the layer read last; the notification thread refreshes it and tells the listeners what
    changed. Every call takes the DICE lock.
*/
class bus_impl : public std::enable_shared_from_this<bus_impl>
{
public:
    /** Made by its system for the driver's bus with this id. */
    explicit bus_impl (int id);

    /** The driver's id of the bus. */
    int id() const;

    /** The GUID of the bus's master unit; 0 when there is none. */
    std::uint64_t master_guid() const;

    /** The units in bus order. */
    std::vector<reference<device>> devices() const;

    /** The first unit in bus order with this GUID; empty when there is none. */
    reference<device> find_device (std::uint64_t guid) const;

    /** The bus's current clock code. */
    std::int32_t clock() const;

    /** Whether the bus's rate cannot be changed now. */
    bool rate_readonly() const;

    /** Reads the driver's five error counters of the bus (the second counts missed callbacks). Throws
        xptn_driver_access when the driver call fails. */
    std::array<std::uint32_t, 5> error_counters() const;

    /** Resets the driver's error counters of the bus. Throws xptn_driver_access when the driver call fails. */
    void clear_error_counters();

    /** Adds a listener and calls its mount at once on this thread. A listener attached to another bus is
        detached from it first. */
    void attach (bus_listener& listener);

    /** Removes every entry of the listener and calls its unmount. */
    void detach (bus_listener& listener);

private:
    friend class system_impl;

    // Called by the system on the notification thread, with the DICE lock held.
    void refresh (bool announce);
    void send (bus_event event);
    void send_to_device (std::uint64_t node, device_event event);
    void close();

    const int bus_id;
    std::vector<reference<device>> units;
    std::uint64_t master = 0;
    std::int32_t clock_code = 0;
    bool rate_is_readonly = false;
    std::vector<bus_listener*> listeners;
};
} // namespace dice
} // namespace tcat
