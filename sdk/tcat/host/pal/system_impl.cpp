#include "system_impl.h"

#include "exception.h"
#include "lock.h"

#include <algorithm>
#include <future>

namespace tcat
{
namespace dice
{
system_impl::~system_impl()
{
    close();
}

void system_impl::create()
{
    auto& driver = simulation::get();
    driver.check_creation();

    driver.add_observer (*this);
    observing = true;

    thread.start();

    // The first scan runs where every later one does, on the notification thread; its failure comes back here.
    std::promise<std::string> scanned;
    auto failure = scanned.get_future();

    thread.post (
        [this, &scanned]
        {
            try
            {
                const lock::scoped held;
                simulation::get().check_first_scan();
                scan_buses (false);
                scanned.set_value ({});
            }
            catch (const exception::base& error)
            {
                scanned.set_value (error.what());
            }
        });

    if (const auto message = failure.get(); ! message.empty())
        throw exception::base (message);
}

void system_impl::close()
{
    // Stop the news and the thread before taking the DICE lock: the thread holds that lock while it delivers a
    // notice, and the notices queued behind it are to be dropped, not delivered.
    if (observing.exchange (false))
        simulation::get().remove_observer (*this);

    thread.stop();

    const lock::scoped held;
    const auto closing = std::move (bus_list);
    bus_list.clear();

    for (const auto& bus : closing)
        bus->close();
}

std::vector<reference<bus_impl>> system_impl::buses() const
{
    const lock::scoped held;
    return bus_list;
}

void system_impl::update_buslist()
{
    const lock::scoped held;

    for (const auto& bus : buses())
        bus->send (bus_event::buslist);
}

void system_impl::hardware_changed (const hardware_event& event)
{
    thread.post ([this, event] { handle (event); });
}

void system_impl::handle (const hardware_event& event)
{
    const lock::scoped held;

    switch (event.what)
    {
        case hardware_event::kind::bus_list: scan_buses (true); break;

        case hardware_event::kind::bus_state:
            if (auto bus = find_bus (event.bus))
                bus->refresh (true);
            break;

        case hardware_event::kind::bus_notice:
            if (auto bus = find_bus (event.bus))
                bus->send (event.bus_notice);
            break;

        case hardware_event::kind::device_notice:
            if (auto bus = find_bus (event.bus))
                bus->send_to_device (event.node, event.device_notice);
            break;
    }
}

void system_impl::scan_buses (bool announce)
{
    const auto listed = simulation::get().listed_buses();
    std::vector<reference<bus_impl>> gone;
    std::vector<reference<bus_impl>> kept;

    for (const auto& bus : bus_list)
    {
        if (std::find (listed.begin(), listed.end(), bus->id()) != listed.end())
            kept.push_back (bus);
        else
            gone.push_back (bus);
    }

    bool changed = ! gone.empty();

    // The driver lists its buses oldest first; the system keeps the newest first.
    for (const auto id : listed)
    {
        if (find_bus (id) != nullptr)
            continue;

        auto bus = std::make_shared<bus_impl> (id);
        bus->refresh (false);
        kept.insert (kept.begin(), bus);
        changed = true;
    }

    bus_list = std::move (kept);

    for (const auto& bus : gone)
        bus->close();

    if (changed && announce)
        update_buslist();
}

reference<bus_impl> system_impl::find_bus (int id) const
{
    for (const auto& bus : bus_list)
        if (bus->id() == id)
            return bus;

    return {};
}
} // namespace dice
} // namespace tcat
