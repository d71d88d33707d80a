#pragma once

#include "platform/simulation/SimulationScenarioSource.h"

namespace tcat
{
namespace dice
{
/** Keeps the simulated FireWire bus in step with the simulated units' scenario.

    While started, every unit of the scenario that carries a "dice" description sits on the simulated bus with
    the scenario's error counters; a changed scenario file plugs, unplugs and renames units on the bus as it does
    in the driver-support library. The program starts it before it opens the DICE system; tests of the DICE layer
    alone leave it stopped and set the bus up through the simulation's control API.
*/
class scenario_feed : private SimulationScenarioSource::Listener
{
public:
    /** Loads the current scenario onto the bus and follows its changes. */
    static void start();

    /** Stops following the scenario; the bus keeps its units. */
    static void stop();

    /** Whether the bus follows the scenario. */
    static bool is_started();

    /** Puts a scenario's units and counters on the bus. */
    static void load (const SimulationScenario& scenario);

private:
    void simulationScenarioChanged (const std::shared_ptr<const SimulationScenario>& scenario,
                                    std::uint64_t version) override;
};
} // namespace dice
} // namespace tcat
