#pragma once

#include "device_listener.h"
#include "reference.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tcat
{
namespace dice
{
/** The bytes of a unit's nickname field. */
using nickname_field = std::array<std::uint8_t, 64>;

/** One unit on a DICE bus, as its bus lists it.

    Its state is what the layer read last; the notification thread refreshes it. Every call takes the DICE lock.
*/
class device : public std::enable_shared_from_this<device>
{
public:
    /** Made by its bus from what the driver reports. */
    device (int bus, std::uint64_t node, std::uint64_t guid, const nickname_field& field);

    /** The unit's 64-bit GUID. */
    std::uint64_t guid() const;

    /** The text of the unit's nickname field: its bytes up to the first NUL, empty when the field starts with
        four bytes 0xFF (a unit that never had a nickname). */
    std::string nickname() const;

    /** Writes a new nickname to the unit when it differs from the current one. The unit keeps at most 63 bytes,
        cut where a UTF-8 character begins. Throws xptn_driver_access when the driver refuses. */
    void nickname (const std::string& name);

    /** Adds a listener and calls its mount at once on this thread. */
    void attach (device_listener& listener);

    /** Removes every entry of the listener and calls its unmount. */
    void detach (device_listener& listener);

    //==============================================================================
    /** The longest nickname a unit keeps, in bytes. */
    static constexpr std::size_t max_nickname_bytes = 63;

    /** The part of a name that a unit keeps: at most 63 bytes, never ending inside a UTF-8 character. */
    static std::string fit_nickname (const std::string& name);

    /** The nickname field that holds a name (what fit_nickname keeps, NUL-padded). */
    static nickname_field to_field (const std::string& name);

    /** The nickname a field holds (see nickname()). */
    static std::string from_field (const nickname_field& field);

private:
    friend class bus_impl;

    // Called by the bus on the notification thread, with the DICE lock held.
    std::uint64_t node_number() const { return node; }
    bool refresh_field (const nickname_field& field);
    void send (device_event event);
    void close();

    const int bus;
    const std::uint64_t node;
    const std::uint64_t id;
    nickname_field current;
    std::vector<device_listener*> listeners;
};
} // namespace dice
} // namespace tcat
