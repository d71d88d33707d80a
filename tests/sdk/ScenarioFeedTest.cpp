/*
 * Drives the scenario feed from a scenario file and checks what reaches the simulated bus. The
 * fixture writes a JSON scenario and reloads the source, a test starts the feed, and the checks
 * read the shared simulation back. Simulation, scenario source and feed outlive a test, so the
 * fixture resets them on both sides of it.
 */
#include "sdk/tcat/host/tools/pal_notify/scenario_feed.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace tcat::dice;

namespace
{
// The texts go between the JSON quotes unescaped, so guid and nickname must hold no quote or
// backslash.
juce::String unitJson (int hardwareId, const char* guid, const char* nickname, bool master)
{
    return juce::String ("{ \"hardwareId\": ") + juce::String (hardwareId) + ", \"dice\": { \"guid\": \"" + guid
           + "\", \"nickname\": \"" + nickname + "\", \"master\": " + (master ? "true" : "false")
           + ", \"clock\": 2 } }";
}

std::vector<std::string> nicknamesOnTheBus()
{
    std::vector<std::string> names;

    for (const auto& device : simulation::get().devices (simulation::get().buses().front()))
        names.push_back (device.nickname);

    return names;
}
} // namespace

class ScenarioFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        simulation::get().reset();
        ASSERT_TRUE (file.replaceWithText ("{ \"units\": [ " + unitJson (32768, "0x0001F2FFFE000001", "Left", true)
                                           + ", " + unitJson (32769, "0x0001F2FFFE000002", "Right", false)
                                           + " ], \"bus\": { \"errors\": [ 0, 3, 0, 0, 1 ] } }"));
        SimulationScenarioSource::reload();
    }

    void TearDown() override
    {
        // The feed stops first, so that neither the reset nor the reload below meets a running
        // one.
        scenario_feed::stop();
        simulation::get().reset();
        SimulationScenarioSource::reload();
    }

    // Declared before file: members initialise in this order, so the temporary home exists when
    // the path is asked for.
    TempHome temp;
    juce::File file = Paths::getSimulationScenarioFile();
};

TEST_F (ScenarioFeedTest, PutsTheScenarioUnitsOnTheBusAndFollowsChanges)
{
    scenario_feed::start();
    EXPECT_TRUE (scenario_feed::is_started());

    const auto bus = simulation::get().buses().front();
    EXPECT_EQ (nicknamesOnTheBus(), (std::vector<std::string> { "Left", "Right" }));
    EXPECT_EQ (simulation::get().error_counters (bus), (error_counters_t { 0, 3, 0, 0, 1 }));
    ASSERT_TRUE (simulation::get().read_bus (bus).has_value());
    EXPECT_EQ (simulation::get().read_bus (bus)->master_guid, 0x0001F2FFFE000001u);

    // Unplugging a unit in the scenario takes it off the bus.
    ASSERT_TRUE (
        SimulationScenarioSource::modify ([] (SimulationScenario& scenario) { scenario.units.pop_back(); }).wasOk());
    // No message loop runs in between, so the feed must have updated the bus by the time modify
    // returns.
    EXPECT_EQ (nicknamesOnTheBus(), (std::vector<std::string> { "Left" }));

    // Once stopped, the bus keeps what it has.
    scenario_feed::stop();
    ASSERT_TRUE (
        SimulationScenarioSource::modify ([] (SimulationScenario& scenario) { scenario.units.clear(); }).wasOk());
    EXPECT_EQ (nicknamesOnTheBus(), (std::vector<std::string> { "Left" }));
}

TEST_F (ScenarioFeedTest, UnitsWithoutABusDescriptionStayOff)
{
    // Replaces the two units from SetUp with one that has a hardwareId but no dice object.
    ASSERT_TRUE (file.replaceWithText ("{ \"units\": [ { \"hardwareId\": 32768 } ] }"));
    SimulationScenarioSource::reload();

    scenario_feed::start();
    EXPECT_TRUE (nicknamesOnTheBus().empty());
}
