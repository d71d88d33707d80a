#pragma once

#include "SimulationScenario.h"

#include <functional>
#include <memory>

/** The one scenario of simulated hardware that every simulated layer follows.

    The scenario comes from the file Paths::getSimulationScenarioFile() ($KORVALA_SIMULATION, else "Simulated
    Units.json" in the config folder) or, while that file does not exist, from SimulationScenario::makeDefault().
    The file is read again whenever it changes (its identity, size or times differ), so units can be plugged,
    unplugged, taken offline and changed while the program runs. A file that does not parse is reported once as an
    "ERROR: " trace and leaves the scenario as it was. Tests may also edit the scenario in process (modify); such
    edits last until the file changes or reload is called.

    Every replacement makes a new immutable scenario object and raises the version by one. A layer follows the
    scenario either by calling getCurrent (or checkForChanges) when it polls and comparing versions or objects, or
    by registering a Listener. All operations are thread-safe.
*/
class SimulationScenarioSource
{
public:
    /** Told about every replacement of the scenario. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the thread that noticed or made the change (the one that called checkForChanges, getCurrent,
            modify or reload), with no lock of the source held. */
        virtual void simulationScenarioChanged (const std::shared_ptr<const SimulationScenario>& scenario,
                                                std::uint64_t version) = 0;
    };

    /** The current scenario, after reading the file again if it changed. Never null. */
    static std::shared_ptr<const SimulationScenario> getCurrent();

    /** The number of replacements so far; it changes with every replacement. Does not look at the file. */
    static std::uint64_t getVersion();

    /** Reads the file again if it changed (or the scenario path now names another file); true when the scenario
        was replaced. */
    static bool checkForChanges();

    /** Edits the scenario in process. The edit is refused, and nothing changes, when the result is not a valid
        scenario (SimulationScenario::validate). */
    static juce::Result modify (const std::function<void (SimulationScenario&)>& change);

    /** Drops in-process edits: reads the file again, or takes the default scenario when there is none. */
    static void reload();

    /** Why the scenario file last failed to load, with its path; empty when it loaded or there is no file. */
    static juce::String getLastError();

    /** Registers a listener; it must be removed before it is destroyed. */
    static void addListener (Listener* listener);

    /** Removes a listener registered with addListener. */
    static void removeListener (Listener* listener);
};
