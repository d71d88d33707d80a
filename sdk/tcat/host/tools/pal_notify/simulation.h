#pragma once

#include "sdk/tcat/host/pal/bus_listener.h"
#include "sdk/tcat/host/pal/device.h"
#include "sdk/tcat/host/pal/device_listener.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tcat
{
namespace dice
{
/** One unit on a simulated FireWire bus, as a scenario or a test describes it. */
struct simulated_device
{
    std::uint64_t guid = 0;     ///< the unit's 64-bit GUID
    std::string nickname;       ///< the bytes of its nickname field (at most 63 are kept)
    bool master = false;        ///< the bus's clock master; the first unit so marked is
    std::int32_t clock = 0;     ///< the clock code the unit runs at; the master's is the bus's clock
    bool rate_readonly = false; ///< the rate cannot be changed; the master's flag is the bus's
};

/** The five error counters of a bus, in the driver's order: the second counts missed callbacks. */
using error_counters_t = std::array<std::uint32_t, 5>;

/** What a simulated FireWire driver tells the DICE systems that watch it. */
struct hardware_event
{
    enum class kind
    {
        bus_list,     ///< buses came or went
        bus_state,    ///< a bus's units, master, clock or nicknames may have changed
        bus_notice,   ///< a bus sends a notice as it is
        device_notice ///< a unit sends a notice as it is
    };

    kind what = kind::bus_list;
    int bus = 0;
    std::uint64_t node = 0;
    bus_event bus_notice = bus_event::clock;
    device_event device_notice = device_event::state;
};

/** How the next DICE system creations fail. */
enum class creation_failure
{
    none,
    driver_version,  ///< the driver is of the wrong version (tcat::dice::xptn_driver_version)
    dice_error,      ///< another DICE failure (tcat::dice::xptn_resource)
    foreign_error,   ///< a failure that is no DICE error (std::runtime_error)
    first_scan_error ///< the first scan on the notification thread fails (tcat::dice::xptn_driver_access)
};

/** The simulated FireWire audio driver and the buses and units behind it, one per process.

    The control API sets up buses and units and fires notices; every change is announced to the open DICE
    systems, which pick it up on their notification threads. The driver side (the calls under "Driver") is what
    the DICE objects use. Everything here may be called on any thread.

    The initial state, and the state after reset, is one bus holding default_device().
*/
class simulation
{
public:
    /** Something that wants to hear of every change: an open DICE system. */
    class observer
    {
    public:
        virtual ~observer() = default;
        /** Called with the simulation's lock held; must only queue the event. */
        virtual void hardware_changed (const hardware_event& event) = 0;
    };

    /** One unit as the driver reports it, with the node number that tells units with equal GUIDs apart. */
    struct unit_state
    {
        std::uint64_t node = 0;
        std::uint64_t guid = 0;
        nickname_field field {};
    };

    /** A bus as the driver reports it. */
    struct bus_state
    {
        std::vector<unit_state> units;
        std::uint64_t master_guid = 0;
        std::int32_t clock = 0;
        bool rate_readonly = false;
    };

    /** The one simulation. */
    static simulation& get();

    /** The unit the simulation holds until told otherwise: one Talvern, clock master at 44.1 kHz. */
    static simulated_device default_device();

    //==============================================================================
    // Control

    /** Back to the initial state: driver service present, one bus with the default unit, zero counters, no
        failures. Open systems hear of it as a bus-list change. */
    void reset();

    /** Removes every bus. */
    void remove_all_buses();

    /** Whether the FireWire audio driver service is there; without it no bus is listed. */
    void set_service_present (bool present);

    /** Adds a bus holding the given units; answers its id. A new bus comes first in a system's bus list. */
    int add_bus (const std::vector<simulated_device>& devices = {});

    /** Removes a bus; false when there is no such bus. */
    bool remove_bus (int bus);

    /** The ids of the buses, oldest first (also while the driver service is missing). */
    std::vector<int> buses() const;

    /** Replaces the units of a bus. Units whose GUID was there already stay the same units; the others arrive,
        and those no longer listed leave. Open systems announce what changed. False when there is no such bus. */
    bool set_devices (int bus, const std::vector<simulated_device>& devices);

    /** Replaces the units and the error counters of the oldest bus, adding a bus when there is none: what a
        scenario describes. */
    void load_bus (const std::vector<simulated_device>& devices, const error_counters_t& errors);

    /** The units of a bus as they are now (nicknames as their fields hold them); empty when there is no bus. */
    std::vector<simulated_device> devices (int bus) const;

    /** Sets the error counters of a bus. */
    void set_error_counters (int bus, const error_counters_t& counters);

    /** The error counters of a bus as the driver holds them (zeros when there is no such bus). */
    error_counters_t error_counters (int bus) const;

    /** Makes the bus send a notice to its listeners in every open system. */
    void notify_bus (int bus, bus_event event);

    /** Makes the first unit with this GUID send a notice to its listeners; false when there is none. */
    bool notify_device (int bus, std::uint64_t guid, device_event event);

    /** Makes system creation fail in the given way, with the given message, until set back to none. */
    void set_creation_failure (creation_failure failure, const std::string& message = {});

    /** Makes every driver call (counters, nickname writes) fail while set. */
    void set_driver_calls_fail (bool fail);

    /** How many DICE systems are watching (open and not closed). */
    int observer_count() const;

    //==============================================================================
    // Driver

    /** Registers a system that wants the announcements; it must remove itself before it goes. */
    void add_observer (observer& newObserver);
    /** Stops announcements to a system. */
    void remove_observer (observer& oldObserver);

    /** Throws as set by set_creation_failure, except for the first-scan failure. */
    void check_creation() const;
    /** Throws the first-scan failure when it is set. */
    void check_first_scan() const;

    /** The buses the driver service provides, oldest first; none without the service. */
    std::vector<int> listed_buses() const;
    /** A bus as the driver reports it; nothing when there is no such bus. */
    std::optional<bus_state> read_bus (int bus) const;

    /** Reads the error counters of a bus; throws xptn_driver_access when that fails. */
    error_counters_t read_error_counters (int bus) const;
    /** Clears the error counters of a bus; throws xptn_driver_access when that fails. */
    void clear_error_counters (int bus);
    /** Writes a unit's nickname field; throws xptn_driver_access when that fails. */
    void write_nickname (int bus, std::uint64_t node, const nickname_field& field);

private:
    struct unit
    {
        std::uint64_t node = 0;
        simulated_device description;
        nickname_field field {};
    };

    struct bus
    {
        int id = 0;
        std::vector<unit> units;
        error_counters_t errors {};
    };

    simulation();

    bus* find_bus (int id);
    const bus* find_bus (int id) const;
    void assign_units (bus& target, const std::vector<simulated_device>& devices);
    void announce (const hardware_event& event);
    void check_driver_call (const bus* target) const;

    mutable std::mutex mutex;
    std::vector<bus> bus_list;
    std::vector<observer*> observers;
    bool service_present = true;
    creation_failure failure = creation_failure::none;
    std::string failure_message;
    bool driver_calls_fail = false;
    int next_bus_id = 1;
    std::uint64_t next_node = 1;
};
} // namespace dice
} // namespace tcat
