/*
 * Copies the "dice" units and the bus error counters of a scenario onto the simulated bus, once
 * when following starts and again whenever the source reports a change. Both routes end in load,
 * which hands complete lists to the simulation. feedLock guards the flag together with the
 * listener registration, so the two change as one.
 */
#include "scenario_feed.h"

#include "simulation.h"

#include <mutex>

namespace tcat
{
namespace dice
{
namespace
{
std::mutex feedLock;
bool following = false;

// One listener for the whole run: a change being delivered on another thread never meets a deleted feed.
scenario_feed& theFeed()
{
    static scenario_feed feed;
    return feed;
}
} // namespace

void scenario_feed::start()
{
    {
        const std::lock_guard<std::mutex> guard (feedLock);

        // A repeated start returns before the registration and before the reload, so the listener
        // is added once.
        if (following)
            return;

        following = true;
        SimulationScenarioSource::addListener (&theFeed());
    }

    load (*SimulationScenarioSource::getCurrent());
}

void scenario_feed::stop()
{
    const std::lock_guard<std::mutex> guard (feedLock);

    if (following)
        SimulationScenarioSource::removeListener (&theFeed());

    following = false;
}

bool scenario_feed::is_started()
{
    const std::lock_guard<std::mutex> guard (feedLock);
    return following;
}

void scenario_feed::load (const SimulationScenario& scenario)
{
    std::vector<simulated_device> devices;

    for (const auto& unit : scenario.units)
        if (unit.dice.has_value())
            devices.push_back ({ unit.dice->guid, unit.dice->nickname.toStdString(), unit.dice->master,
                                 unit.dice->clock, unit.dice->rateReadOnly });

    // A scenario without a bus entry sets the counters to zero, since load_bus overwrites them
    // with this array.
    error_counters_t errors {};

    if (scenario.bus.has_value())
        std::copy (scenario.bus->errors.begin(), scenario.bus->errors.end(), errors.begin());

    simulation::get().load_bus (devices, errors);
}

void scenario_feed::simulationScenarioChanged (const std::shared_ptr<const SimulationScenario>& scenario, std::uint64_t)
{
    if (scenario != nullptr)
        load (*scenario);
}
} // namespace dice
} // namespace tcat
