/*
 * Checks how the simulation scenario in force follows its JSON file, in-process edits and the
 * environment. The tests write a file, then ask for the current unit ids; that question alone
 * makes the source look at the file again, so most steps need no explicit check. The scenario, its
 * version and its last error sit behind static calls and are shared by all tests, which is why the
 * fixture reloads before each one. Input that can't be used leaves the previous units in force and
 * sets the error text, and the next good read clears it.
 */
#include "platform/simulation/SimulationScenarioSource.h"

#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// The ids 40001 and 40002 give { "units": [ { "hardwareId": 40001 }, { "hardwareId": 40002 } ] }.
// Ids with equally many digits give texts of equal length, which the same-length case below relies
// on.
juce::String unitsJson (std::initializer_list<int> hardwareIds)
{
    juce::StringArray units;

    for (auto id : hardwareIds)
        units.add ("{ \"hardwareId\": " + juce::String (id) + " }");

    return "{ \"units\": [ " + units.joinIntoString (", ") + " ] }";
}

// Asking for the current scenario also picks up a changed file, so calling this can change the
// version and notify listeners.
std::vector<std::uint64_t> currentHardwareIds()
{
    std::vector<std::uint64_t> ids;

    for (const auto& unit : SimulationScenarioSource::getCurrent()->units)
        ids.push_back (unit.hardwareId);

    return ids;
}

// Both vectors grow together, so entry n of each belongs to the same notification.
struct RecordingListener : SimulationScenarioSource::Listener
{
    void simulationScenarioChanged (const std::shared_ptr<const SimulationScenario>& scenario,
                                    std::uint64_t version) override
    {
        unitCounts.push_back (scenario->units.size());
        versions.push_back (version);
    }

    std::vector<size_t> unitCounts;
    std::vector<std::uint64_t> versions;
};
} // namespace

// The temporary home must be declared before the file: members are initialised in declaration
// order, and the path is looked up as the fixture is built.
class SimulationScenarioSourceTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so nothing a previous test left in the shared source
    // carries over.
    void SetUp() override { SimulationScenarioSource::reload(); }

    TempHome temp;
    juce::File file = Paths::getSimulationScenarioFile();
};

TEST_F (SimulationScenarioSourceTest, FollowsTheFileAsItChanges)
{
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 32768 })) << "no file: the default unit";

    // Taken as a baseline because versions are compared by difference here, not by absolute value.
    const auto before = SimulationScenarioSource::getVersion();
    ASSERT_TRUE (file.replaceWithText (unitsJson ({ 40001, 40002 })));
    EXPECT_TRUE (SimulationScenarioSource::checkForChanges());
    EXPECT_FALSE (SimulationScenarioSource::checkForChanges()) << "an unchanged file is not read again";
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40001, 40002 }));
    // One step only: neither the second check nor the read of the ids counted as a change.
    EXPECT_EQ (SimulationScenarioSource::getVersion(), before + 1);

    // Same length, other content: still seen.
    ASSERT_TRUE (file.replaceWithText (unitsJson ({ 40003, 40002 })));
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40003, 40002 }));

    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 32768 })) << "file gone: the default again";
}

TEST_F (SimulationScenarioSourceTest, BrokenFileKeepsTheUnitsAndSaysWhy)
{
    ASSERT_TRUE (file.replaceWithText (unitsJson ({ 40001 })));
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40001 }));

    // The id is valid and only "online" has the wrong type, yet the file is refused as a whole.
    ASSERT_TRUE (file.replaceWithText (R"({ "units": [ { "hardwareId": 40001, "online": "yes" } ] })"));
    // False means that no new scenario took effect; the failed read still shows in the error text.
    EXPECT_FALSE (SimulationScenarioSource::checkForChanges());
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40001 }));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().contains (file.getFullPathName()));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().contains ("units[0].online"));

    ASSERT_TRUE (file.replaceWithText (unitsJson ({ 40002 })));
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40002 }));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().isEmpty());

    // What is no regular file is never opened, and said to be so.
    ASSERT_TRUE (file.deleteFile());
    // Opening a FIFO for reading blocks until a writer appears, so a source that opened it would
    // hang here. The old file is deleted first because mkfifo fails on an existing path.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (SimulationScenarioSource::checkForChanges());
    // A deleted file brings back the default unit, but an unusable one leaves the last good units.
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40002 }));
    EXPECT_EQ (SimulationScenarioSource::getLastError(),
               "scenario file " + file.getFullPathName() + " is not a regular file (a FIFO)");
}

TEST_F (SimulationScenarioSourceTest, InProcessEditsReachListenersUntilTheFileChanges)
{
    RecordingListener listener;
    // The source is given the address of a local object, so it must be removed before the test
    // returns.
    SimulationScenarioSource::addListener (&listener);

    const auto plugged = SimulationScenarioSource::modify ([] (SimulationScenario& scenario)
                                                           { scenario.units.emplace_back().hardwareId = 50000; });
    EXPECT_TRUE (plugged.wasOk());
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 32768, 50000 }));

    // An edit that would make the scenario invalid changes nothing and tells no one.
    const auto duplicate = SimulationScenarioSource::modify ([] (SimulationScenario& scenario)
                                                             { scenario.units.emplace_back().hardwareId = 50000; });
    EXPECT_TRUE (duplicate.failed());
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 32768, 50000 }));

    ASSERT_TRUE (file.replaceWithText (unitsJson ({ 40001 })));
    // The file replaces the edited scenario instead of merging with it: both 32768 and 50000 are
    // gone.
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 40001 }));

    SimulationScenarioSource::removeListener (&listener);
    // Two units after the accepted edit, one after the file. A notification for the refused edit
    // would add a third entry.
    EXPECT_EQ (listener.unitCounts, (std::vector<size_t> { 2, 1 }));
    ASSERT_EQ (listener.versions.size(), 2u);
    // Consecutive numbers show that the refused edit used up no version.
    EXPECT_EQ (listener.versions[1], listener.versions[0] + 1);
    EXPECT_EQ (listener.versions[1], SimulationScenarioSource::getVersion());
}

TEST_F (SimulationScenarioSourceTest, TheEnvironmentNamesAnotherFile)
{
    const auto elsewhere = temp.getHome().getChildFile ("units.json");
    ASSERT_TRUE (elsewhere.replaceWithText (unitsJson ({ 41000 })));
    ::setenv ("KORVALA_SIMULATION", elsewhere.getFullPathName().toRawUTF8(), 1);

    // No reload is needed after setenv: the variable is looked at again when the scenario is asked
    // for.
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 41000 }));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().isEmpty());

    // A file named there that is missing is said to be, and the default unit stands in until it is there.
    const auto missing = temp.getHome().getChildFile ("missing.json");
    ::setenv ("KORVALA_SIMULATION", missing.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 32768 }));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().contains (missing.getFullPathName() + " (named by"))
        << SimulationScenarioSource::getLastError();

    // The variable stays as it is; the file appearing at the named path is enough to replace the
    // default and clear the error.
    ASSERT_TRUE (missing.replaceWithText (unitsJson ({ 41001 })));
    EXPECT_EQ (currentHardwareIds(), (std::vector<std::uint64_t> { 41001 }));
    EXPECT_TRUE (SimulationScenarioSource::getLastError().isEmpty());
}
