/*
 * Keeps one unit's nickname field and its listeners. Setting a nickname cuts the text to fit,
 * packs it into the 64-byte field and writes it through the simulation. Fields read later come in
 * from the bus through refresh_field, whose result tells the bus whether to send the nickname
 * notice.
 */
#include "device.h"

#include "lock.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <algorithm>

namespace tcat
{
namespace dice
{
device::device (int busId, std::uint64_t nodeNumber, std::uint64_t guid, const nickname_field& field)
    : bus (busId)
    , node (nodeNumber)
    , id (guid)
    , current (field)
{
}

std::uint64_t device::guid() const
{
    return id;
}

std::string device::nickname() const
{
    const lock::scoped held;
    return from_field (current);
}

void device::nickname (const std::string& name)
{
    const lock::scoped held;
    const auto kept = fit_nickname (name);

    // The cut name is compared, so a long name that shortens to the current nickname writes
    // nothing.
    if (kept == nickname())
        return;

    const auto field = to_field (kept);
    // The write comes first: if it throws, current still holds the old field.
    simulation::get().write_nickname (bus, node, field);
    current = field;
}

void device::attach (device_listener& listener)
{
    const lock::scoped held;

    if (auto previous = listener.attached_device(); previous != nullptr && previous.get() != this)
        previous->detach (listener);

    listeners.push_back (&listener);
    listener.mount (shared_from_this());
}

void device::detach (device_listener& listener)
{
    const lock::scoped held;
    const auto end = std::remove (listeners.begin(), listeners.end(), &listener);
    const bool wasListed = end != listeners.end();
    listeners.erase (end, listeners.end());

    if (wasListed || listener.attached_device().get() == this)
        listener.unmount();
}

bool device::refresh_field (const nickname_field& field)
{
    if (field == current)
        return false;

    current = field;
    return true;
}

void device::send (device_event event)
{
    // A listener may detach while it is told, so walk a copy and skip the ones that have gone.
    const auto receivers = listeners;

    for (auto* listener : receivers)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->notify (event);
}

void device::close()
{
    while (! listeners.empty())
        detach (*listeners.front());
}

std::string device::fit_nickname (const std::string& name)
{
    if (name.size() <= max_nickname_bytes)
        return name;

    // With 62 ASCII bytes and one two-byte character the size is 64 and name[63] is a continuation
    // byte, so end steps from 63 to 62 and the character is dropped whole.
    auto end = max_nickname_bytes;

    // Step back over continuation bytes (10xxxxxx) to the start of the character that does not fit.
    for (int steps = 0; steps < 3 && end > 0 && (static_cast<unsigned char> (name[end]) & 0xC0) == 0x80; ++steps)
        --end;

    return name.substr (0, end);
}

nickname_field device::to_field (const std::string& name)
{
    nickname_field field {};
    const auto kept = fit_nickname (name);
    // At most 63 bytes go into a zeroed array of 64, so the last byte stays NUL.
    std::copy (kept.begin(), kept.end(), field.begin());
    return field;
}

std::string device::from_field (const nickname_field& field)
{
    if (field[0] == 0xFF && field[1] == 0xFF && field[2] == 0xFF && field[3] == 0xFF)
        return {};

    // When there is no NUL, end is field.end() and all 64 bytes become the text.
    const auto end = std::find (field.begin(), field.end(), std::uint8_t { 0 });
    return std::string (field.begin(), end);
}
} // namespace dice
} // namespace tcat
