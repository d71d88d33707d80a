/*
 * Keeps the last read state of one bus and turns each difference into notices. refresh reads the
 * simulation, matches units by node number, takes in the new state and then sends one event for
 * each kind of change. Getters answer from that state, but the error counters are read from the
 * simulation on every call. refresh and the send methods take no lock themselves, so their caller
 * must hold it.
 */
#include "bus_impl.h"

#include "lock.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <algorithm>

namespace tcat
{
namespace dice
{
bus_impl::bus_impl (int id)
    : bus_id (id)
{
}

int bus_impl::id() const
{
    return bus_id;
}

std::uint64_t bus_impl::master_guid() const
{
    const lock::scoped held;
    return master;
}

std::vector<reference<device>> bus_impl::devices() const
{
    const lock::scoped held;
    // Returns a copy made under the lock, so the caller can walk it even after a refresh replaces
    // the list.
    return units;
}

reference<device> bus_impl::find_device (std::uint64_t guid) const
{
    const lock::scoped held;

    for (const auto& unit : units)
        if (unit->guid() == guid)
            return unit;

    return {};
}

std::int32_t bus_impl::clock() const
{
    const lock::scoped held;
    return clock_code;
}

bool bus_impl::rate_readonly() const
{
    const lock::scoped held;
    return rate_is_readonly;
}

std::array<std::uint32_t, 5> bus_impl::error_counters() const
{
    const lock::scoped held;
    return simulation::get().read_error_counters (bus_id);
}

void bus_impl::clear_error_counters()
{
    const lock::scoped held;
    simulation::get().clear_error_counters (bus_id);
}

void bus_impl::attach (bus_listener& listener)
{
    const lock::scoped held;

    if (auto previous = listener.attached_bus(); previous != nullptr && previous.get() != this)
        previous->detach (listener);

    // Attaching again to this same bus adds a second entry, and the listener then hears each event
    // twice until detach removes both.
    listeners.push_back (&listener);
    listener.mount (shared_from_this());
}

void bus_impl::detach (bus_listener& listener)
{
    const lock::scoped held;
    const auto end = std::remove (listeners.begin(), listeners.end(), &listener);
    const bool wasListed = end != listeners.end();
    listeners.erase (end, listeners.end());

    // The second test also unmounts a listener that still refers to this bus without being listed;
    // one attached to another bus is left alone.
    if (wasListed || listener.attached_bus().get() == this)
        listener.unmount();
}

void bus_impl::refresh (bool announce)
{
    const auto state = simulation::get().read_bus (bus_id);

    // Without a state to read, the last one stays and nobody is told.
    if (! state.has_value())
        return;

    // Units keep their objects (and listeners) as long as the driver reports the same node.
    std::vector<reference<device>> kept;
    std::vector<reference<device>> renamed;

    // The new list follows the reported order: units [A, B] reported as [B, A] keep both objects
    // and close none, yet count as a list change.
    for (const auto& reported : state->units)
    {
        const auto existing = std::find_if (units.begin(), units.end(),
                                            [&] (const auto& unit) { return unit->node_number() == reported.node; });

        if (existing == units.end())
        {
            kept.push_back (std::make_shared<device> (bus_id, reported.node, reported.guid, reported.field));
            continue;
        }

        if ((*existing)->refresh_field (reported.field))
            renamed.push_back (*existing);

        kept.push_back (*existing);
    }

    std::vector<reference<device>> gone;

    for (const auto& unit : units)
        if (std::find (kept.begin(), kept.end(), unit) == kept.end())
            gone.push_back (unit);

    // A renamed unit changes what the list shows, so it counts as a change of the list.
    const bool listChanged = kept != units || ! renamed.empty();
    const bool masterChanged = state->master_guid != master;
    const bool clockChanged = state->clock != clock_code;
    const bool rateChanged = state->rate_readonly != rate_is_readonly;

    // Take in the whole new state before anyone hears of it, so every listener reads the same bus.
    units = std::move (kept);
    master = state->master_guid;
    clock_code = state->clock;
    rate_is_readonly = state->rate_readonly;

    // Happens even when announce is false, since listeners of a unit that left must still get
    // their unmount.
    for (const auto& unit : gone)
        unit->close();

    if (! announce)
        return;

    if (listChanged)
        send (bus_event::devicelist);
    if (masterChanged)
        send (bus_event::master);
    if (clockChanged)
        send (bus_event::clock);
    if (rateChanged)
        send (bus_event::rate_readonly);

    for (const auto& unit : renamed)
        unit->send (device_event::nickname);
}

void bus_impl::send (bus_event event)
{
    // A listener may detach while it is told, so walk a copy and skip the ones that have gone.
    const auto receivers = listeners;

    for (auto* listener : receivers)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->notify (event);
}

void bus_impl::send_to_device (std::uint64_t node, device_event event)
{
    for (const auto& unit : units)
    {
        if (unit->node_number() == node)
        {
            unit->send (event);
            return;
        }
    }
}

void bus_impl::close()
{
    // The list is emptied first, so a listener that asks for the units during its unmount gets
    // none.
    const auto leaving = std::move (units);
    units.clear();
    master = 0;

    for (const auto& unit : leaving)
        unit->close();

    // detach drops every entry of the front listener, so one that is listed twice gets a single
    // unmount.
    while (! listeners.empty())
        detach (*listeners.front());
}
} // namespace dice
} // namespace tcat
