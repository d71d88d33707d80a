/*
 * Models a FireWire driver in memory: buses with their units and error counters, plus switches
 * that make creation or driver calls fail. Control calls change this state under the mutex and,
 * where watchers need to know, announce an event before releasing it; the driver calls then read
 * the state back. An observer that called back in from hardware_changed would lock the same
 * non-recursive mutex twice, which is why it may only queue. The private helpers take no lock and
 * rely on the caller holding it.
 */
#include "simulation.h"

#include "sdk/tcat/host/pal/exception.h"

#include <algorithm>
#include <stdexcept>

namespace tcat
{
namespace dice
{
// Never destroyed: DICE systems that outlive exit handlers still remove their observers from it.
simulation& simulation::get()
{
    // The local static is initialised once even when several threads arrive first; it refers to a
    // heap object that is not deleted.
    static auto& instance = *new simulation();
    return instance;
}

simulated_device simulation::default_device()
{
    simulated_device unit;
    unit.guid = 0x0001F2FFFE000001ull;
    unit.nickname = "Talvern";
    unit.master = true;
    unit.clock = 1;
    return unit;
}

simulation::simulation()
{
    // No observer can be registered yet, so the announcement inside reset reaches nobody here.
    reset();
}

//==============================================================================
void simulation::reset()
{
    const std::lock_guard<std::mutex> held (mutex);
    service_present = true;
    failure = creation_failure::none;
    failure_message.clear();
    driver_calls_fail = false;

    bus_list.clear();
    // Ids keep counting across resets: the first default bus is 1, and after a reset with no buses
    // added it is 2. An id kept from before therefore finds no bus instead of a different one.
    bus_list.push_back ({ next_bus_id++, {}, {} });
    assign_units (bus_list.back(), { default_device() });

    announce ({ hardware_event::kind::bus_list });
}

void simulation::remove_all_buses()
{
    const std::lock_guard<std::mutex> held (mutex);
    bus_list.clear();
    announce ({ hardware_event::kind::bus_list });
}

void simulation::set_service_present (bool present)
{
    const std::lock_guard<std::mutex> held (mutex);

    if (service_present == present)
        return;

    service_present = present;
    // The buses stay in bus_list while the service is absent; listed_buses and read_bus merely
    // hide them, so they return with the same ids and nodes.
    announce ({ hardware_event::kind::bus_list });
}

int simulation::add_bus (const std::vector<simulated_device>& devices)
{
    const std::lock_guard<std::mutex> held (mutex);
    bus_list.push_back ({ next_bus_id++, {}, {} });
    assign_units (bus_list.back(), devices);
    announce ({ hardware_event::kind::bus_list });
    return bus_list.back().id;
}

bool simulation::remove_bus (int id)
{
    const std::lock_guard<std::mutex> held (mutex);
    const auto found = std::find_if (bus_list.begin(), bus_list.end(), [id] (const bus& b) { return b.id == id; });

    if (found == bus_list.end())
        return false;

    bus_list.erase (found);
    announce ({ hardware_event::kind::bus_list });
    return true;
}

std::vector<int> simulation::buses() const
{
    const std::lock_guard<std::mutex> held (mutex);
    std::vector<int> ids;

    for (const auto& b : bus_list)
        ids.push_back (b.id);

    return ids;
}

bool simulation::set_devices (int id, const std::vector<simulated_device>& devices)
{
    const std::lock_guard<std::mutex> held (mutex);
    auto* target = find_bus (id);

    if (target == nullptr)
        return false;

    assign_units (*target, devices);
    announce ({ hardware_event::kind::bus_state, id });
    return true;
}

void simulation::load_bus (const std::vector<simulated_device>& devices, const error_counters_t& errors)
{
    const std::lock_guard<std::mutex> held (mutex);

    if (bus_list.empty())
    {
        bus_list.push_back ({ next_bus_id++, {}, {} });
        // This goes out before the units are assigned, but readers wait for the mutex and so find
        // the bus already filled.
        announce ({ hardware_event::kind::bus_list });
    }

    // New buses are appended at the back, so the front one is the oldest.
    auto& target = bus_list.front();
    assign_units (target, devices);
    target.errors = errors;
    announce ({ hardware_event::kind::bus_state, target.id });
}

std::vector<simulated_device> simulation::devices (int id) const
{
    const std::lock_guard<std::mutex> held (mutex);
    std::vector<simulated_device> result;

    if (const auto* target = find_bus (id))
    {
        for (const auto& u : target->units)
        {
            // write_nickname changes only the field, not the description, so the current name is
            // taken from the field up to its first zero byte, or from the whole field when it has
            // none.
            auto description = u.description;
            const auto end = std::find (u.field.begin(), u.field.end(), std::uint8_t { 0 });
            description.nickname.assign (u.field.begin(), end);
            result.push_back (description);
        }
    }

    return result;
}

void simulation::set_error_counters (int id, const error_counters_t& counters)
{
    const std::lock_guard<std::mutex> held (mutex);

    // An unknown id is ignored, and no event is sent: counters are seen at the next read.
    if (auto* target = find_bus (id))
        target->errors = counters;
}

error_counters_t simulation::error_counters (int id) const
{
    const std::lock_guard<std::mutex> held (mutex);
    const auto* target = find_bus (id);
    return target != nullptr ? target->errors : error_counters_t {};
}

void simulation::notify_bus (int id, bus_event event)
{
    const std::lock_guard<std::mutex> held (mutex);
    // The id is not looked up, so a notice for an unknown bus is announced too.
    hardware_event notice { hardware_event::kind::bus_notice, id };
    notice.bus_notice = event;
    announce (notice);
}

bool simulation::notify_device (int id, std::uint64_t guid, device_event event)
{
    const std::lock_guard<std::mutex> held (mutex);
    const auto* target = find_bus (id);

    if (target == nullptr)
        return false;

    const auto found = std::find_if (target->units.begin(), target->units.end(),
                                     [guid] (const unit& u) { return u.description.guid == guid; });

    if (found == target->units.end())
        return false;

    // GUIDs may repeat on a bus, so the event carries the node, which identifies the one unit
    // found.
    hardware_event notice { hardware_event::kind::device_notice, id, found->node };
    notice.device_notice = event;
    announce (notice);
    return true;
}

void simulation::set_creation_failure (creation_failure kind, const std::string& message)
{
    const std::lock_guard<std::mutex> held (mutex);
    failure = kind;
    failure_message = message;
}

void simulation::set_driver_calls_fail (bool fail)
{
    const std::lock_guard<std::mutex> held (mutex);
    driver_calls_fail = fail;
}

int simulation::observer_count() const
{
    const std::lock_guard<std::mutex> held (mutex);
    return static_cast<int> (observers.size());
}

//==============================================================================
void simulation::add_observer (observer& newObserver)
{
    const std::lock_guard<std::mutex> held (mutex);
    observers.push_back (&newObserver);
}

void simulation::remove_observer (observer& oldObserver)
{
    const std::lock_guard<std::mutex> held (mutex);
    // Removes every entry for this observer and does nothing if there is none. As announce runs
    // under the same mutex, no call to the observer is in progress or can follow once this
    // returns, so it may then be destroyed.
    observers.erase (std::remove (observers.begin(), observers.end(), &oldObserver), observers.end());
}

void simulation::check_creation() const
{
    const std::lock_guard<std::mutex> held (mutex);

    switch (failure)
    {
        case creation_failure::driver_version: throw xptn_driver_version (failure_message);
        case creation_failure::dice_error: throw xptn_resource (failure_message);
        case creation_failure::foreign_error: throw std::runtime_error (failure_message);
        case creation_failure::none:
        // first_scan_error passes here so that creation succeeds and check_first_scan can throw
        // later.
        case creation_failure::first_scan_error: break;
    }
}

void simulation::check_first_scan() const
{
    const std::lock_guard<std::mutex> held (mutex);

    if (failure == creation_failure::first_scan_error)
        throw xptn_driver_access (failure_message);
}

std::vector<int> simulation::listed_buses() const
{
    const std::lock_guard<std::mutex> held (mutex);
    std::vector<int> ids;

    if (service_present)
        for (const auto& b : bus_list)
            ids.push_back (b.id);

    return ids;
}

std::optional<simulation::bus_state> simulation::read_bus (int id) const
{
    const std::lock_guard<std::mutex> held (mutex);
    const auto* target = find_bus (id);

    // driver_calls_fail is not consulted, so a bus can still be scanned while counter and nickname
    // calls throw.
    if (target == nullptr || ! service_present)
        return std::nullopt;

    bus_state state;

    for (const auto& u : target->units)
    {
        state.units.push_back ({ u.node, u.description.guid, u.field });

        // A master_guid of 0 means no master found yet, so later masters are passed over. With
        // units 5 (no master), 7 (master, clock 2) and 9 (master, clock 1), the bus reports GUID 7
        // and clock 2.
        if (u.description.master && state.master_guid == 0)
        {
            state.master_guid = u.description.guid;
            state.clock = u.description.clock;
            state.rate_readonly = u.description.rate_readonly;
        }
    }

    return state;
}

error_counters_t simulation::read_error_counters (int id) const
{
    const std::lock_guard<std::mutex> held (mutex);
    const auto* target = find_bus (id);
    // Must come before target is used: it throws when find_bus returned null.
    check_driver_call (target);
    return target->errors;
}

void simulation::clear_error_counters (int id)
{
    const std::lock_guard<std::mutex> held (mutex);
    auto* target = find_bus (id);
    check_driver_call (target);
    target->errors = {};
}

void simulation::write_nickname (int id, std::uint64_t node, const nickname_field& field)
{
    const std::lock_guard<std::mutex> held (mutex);
    auto* target = find_bus (id);
    check_driver_call (target);

    // Searches by node, not GUID, so a unit that left and came back, and got a new node, is not
    // written through its old one.
    const auto found =
        std::find_if (target->units.begin(), target->units.end(), [node] (const unit& u) { return u.node == node; });

    if (found == target->units.end())
        throw xptn_driver_access ("The unit is no longer on the FireWire bus");

    found->field = field;
    announce ({ hardware_event::kind::bus_state, id });
}

//==============================================================================
simulation::bus* simulation::find_bus (int id)
{
    const auto found = std::find_if (bus_list.begin(), bus_list.end(), [id] (const bus& b) { return b.id == id; });
    return found != bus_list.end() ? &*found : nullptr;
}

const simulation::bus* simulation::find_bus (int id) const
{
    // The cast only shares the lookup; the other overload modifies nothing, and the result is
    // const again.
    return const_cast<simulation*> (this)->find_bus (id);
}

void simulation::assign_units (bus& target, const std::vector<simulated_device>& devices)
{
    // A unit whose GUID was on the bus stays that unit; units with equal GUIDs pair up in bus order.
    auto previous = std::move (target.units);
    target.units.clear();

    for (const auto& description : devices)
    {
        unit u;
        u.description = description;
        // The field is rebuilt from the description even for a unit that stays, replacing a
        // nickname written earlier.
        u.field = device::to_field (description.nickname);

        // Each old unit can be claimed once. If nodes 1 and 2 share a GUID and the new list names
        // it three times, the units get 1, 2 and then a fresh node.
        const auto same =
            std::find_if (previous.begin(), previous.end(),
                          [&] (const unit& p) { return p.node != 0 && p.description.guid == description.guid; });

        if (same != previous.end())
        {
            u.node = same->node;
            // Zero marks the old unit as claimed; next_node starts at 1, so no real unit has it.
            same->node = 0;
        }
        else
        {
            u.node = next_node++;
        }

        target.units.push_back (u);
    }
}

void simulation::announce (const hardware_event& event)
{
    // Observers are called in the order they registered, with the caller's lock held, so the list
    // cannot change during the loop.
    for (auto* o : observers)
        o->hardware_changed (event);
}

void simulation::check_driver_call (const bus* target) const
{
    // Tested first, so a missing bus or service is reported as such even while driver_calls_fail
    // is set.
    if (target == nullptr || ! service_present)
        throw xptn_driver_access ("The FireWire bus is not available");

    if (driver_calls_fail)
        throw xptn_driver_access ("The FireWire audio driver did not answer");
}
} // namespace dice
} // namespace tcat
