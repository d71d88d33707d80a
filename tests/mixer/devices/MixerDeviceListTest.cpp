/*
 * Checks the server's mixer device list against simulated units: which units it lists, when
 * Refresh reports a change, and where a device name comes from. Tests that need particular units
 * describe them first, through setUnits or the simulated bus, and then call Refresh so that the
 * list takes them over before mixers are added. A name can live in the list, in the unit's
 * nickname and in the names cache file, and the naming tests compare these places after a write.
 * The list belongs to the server, so a test that closes it has to open it again.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"

#include "model/MixerFactory.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
class MixerDeviceListTest : public MixerTest
{
protected:
    MixerDeviceList& list() { return MixerServer::GetDeviceList(); }

    // Goes through the index interface, so the vector has the list's own order and comparisons
    // with it check order as well as content.
    std::vector<uint64_t> listed()
    {
        std::vector<uint64_t> ids;

        for (int i = 0; i < list().GetDeviceCount(); ++i)
            ids.push_back (list().GetDeviceHwID (i));

        return ids;
    }

    static juce::StringPairArray cacheValues()
    {
        juce::PropertiesFile::Options options;
        // PropertiesFile loads its file on construction, so a call sees what is on disk now and
        // not what the list holds in memory. The values leave as a copy because the file object
        // ends with this function.
        juce::PropertiesFile file (MixerDeviceList::GetNamesCacheFile(), options);
        return file.getAllProperties();
    }
};
} // namespace

TEST_F (MixerDeviceListTest, ListsSupportedUnitsInDriverOrderAndReportsChanges)
{
    // A Talvern (type 6), an unsupported unit (type 9) and a T16 (type 13).
    setUnits ({ { 32768, 3, 2 }, { 40000, 2, 2 }, { 32769, 6, 2 } });

    EXPECT_EQ (list().CountSupportedDevices(), 2u);
    // The argument counts supported units, the result counts driver positions. Supported unit 1 is
    // 32769, which sits at driver index 2 because the unsupported 40000 lies between. With two
    // supported units, 2 is past the end and gives -1.
    EXPECT_EQ (list().GetDriverIndexOfSupportedDevice (1), 2);
    EXPECT_EQ (list().GetDriverIndexOfSupportedDevice (2), -1);
    EXPECT_TRUE (list().Refresh());
    EXPECT_EQ (listed(), (std::vector<uint64_t> { 32768, 32769 }));
    EXPECT_FALSE (list().Refresh()) << "the same units";

    EXPECT_EQ (list().GetDeviceTypeByHwID (32769), 13);
    // A lookup that misses answers with a value: type 0, index -1 or hardware id 0. Positions -1
    // and 2 both lie outside a list of two.
    EXPECT_EQ (list().GetDeviceTypeByHwID (40000), 0) << "unsupported";
    EXPECT_EQ (list().IndexOfDevice (32769), 1);
    EXPECT_EQ (list().IndexOfDevice (0), -1);
    EXPECT_EQ (list().GetDeviceHwID (-1), 0u);
    EXPECT_EQ (list().GetDeviceHwID (2), 0u);

    setUnits ({ { 32769, 6, 2 }, { 32768, 3, 2 } });
    EXPECT_TRUE (list().Refresh()) << "the opposite order";
    EXPECT_EQ (listed(), (std::vector<uint64_t> { 32769, 32768 }));

    ASSERT_TRUE (Vexa2Simulation::TestAccess::setUnitOnline (32768, false));
    EXPECT_TRUE (list().Refresh()) << "a unit whose record holds no hardware id is left out";
    EXPECT_EQ (listed(), (std::vector<uint64_t> { 32769 }));

    setUnits ({});
    EXPECT_TRUE (list().Refresh()) << "units were listed before";
    EXPECT_EQ (list().GetDeviceCount(), 0);

    setUnits ({ { 32768, 3, 2 } });
    // Closing is enough to make the counts and types vanish, although the unit is still set up.
    // Reopening at the end matters because list() hands out the server's own object.
    list().Close();
    EXPECT_EQ (list().CountSupportedDevices(), 0u) << "closed";
    EXPECT_EQ (list().GetDeviceTypeByHwID (32768), 0);
    list().Open();
}

TEST_F (MixerDeviceListTest, ComposesNamesFromMixerTypeAndUnitOrder)
{
    setUnits ({ { 32768, 3, 2 }, { 32769, 3, 2 } });
    list().Refresh();

    // Both units have the same mixer type, so the order number is what tells their names apart:
    // order 1 gives the suffix 2.
    auto& first = addMixer (32768, 0);
    auto& second = addMixer (32769, 0);
    ASSERT_EQ (second.GetIntValue (kPropMultiUnitOrder), 1);
    EXPECT_EQ (first.GetStringValue (kPropDeviceName), "Talvern-1");
    EXPECT_EQ (second.GetStringValue (kPropDeviceName), "Talvern-2");

    // A session-only mixer's composed name is bracketed.
    auto& sessionOnly = addMixer (0, 0, false);
    ASSERT_EQ (sessionOnly.GetInt64Value (kPropDeviceHwID), 1);
    // The order is read back instead of being assumed; the rule under test is that the suffix is
    // the order plus one.
    const auto order = sessionOnly.GetIntValue (kPropMultiUnitOrder);
    EXPECT_EQ (sessionOnly.GetStringValue (kPropDeviceName), "(Talvern-" + juce::String (order + 1) + ")");
    EXPECT_EQ (list().GetDeviceName (9999), "") << "no mixer has the id";

    // Only the real units' names reach the cache, marked as composed.
    const auto cached = cacheValues();
    // Two names and the "composed" entry make three, so the session-only mixer's id 1 has no
    // entry.
    EXPECT_EQ (cached.size(), 3);
    EXPECT_EQ (cached["32768"], "Talvern-1");
    EXPECT_EQ (cached["32769"], "Talvern-2");
    EXPECT_EQ (cached["composed"], "32768 32769");
}

TEST_F (MixerDeviceListTest, MadiMixersAreNamedAfterTheirTypeAlone)
{
    setUnits ({ { 32768, 10, 2 } });
    list().Refresh();
    // Id 0 asks for no particular unit. The composed name has square brackets and, unlike the
    // numbered names above, no order suffix.
    auto& madi = addMixer (0, 3);
    ASSERT_EQ (madi.GetInt64Value (kPropDeviceHwID), 32768) << "the unit at the mixer's position";
    EXPECT_EQ (madi.GetStringValue (kPropDeviceName), "[" + MixerFactory::getInstance()->GetMixerTypeName (3) + "]");
}

TEST_F (MixerDeviceListTest, NamesComeFromTheUnitAndAreWrittenToIt)
{
    constexpr uint64_t guid = 0x0001F2FFFE000001ull;
    auto& sim = tcat::dice::simulation::get();
    const auto bus = sim.buses().front();
    tcat::dice::simulated_device unit;
    unit.guid = guid;
    unit.nickname = "Studio A";
    unit.master = true;
    sim.set_devices (bus, { unit });
    // The nickname arrives while messages are pumped. Adding the mixer before this wait ends would
    // leave it without a unit name to take.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return root().GetBus().GetDeviceNickname (guid) == "Studio A"; }));

    list().Refresh();
    ASSERT_EQ (list().GetDeviceGuid (32768), guid);
    auto& mixer = addMixer (32768, 0);

    EXPECT_EQ (mixer.GetStringValue (kPropDeviceName), "Studio A");
    EXPECT_EQ (cacheValues()["32768"], "Studio A") << "a name found on the unit is cached at once";

    CMxValueBuffer name;
    // One property write has to reach both the unit's nickname and the cache file.
    CMxValueBuffer::PutString (name.data(), "Booth");
    EXPECT_EQ (mixer.SetPropertyValue (kPropDeviceName, name.data(), 0), kMxSuccess);
    EXPECT_EQ (sim.devices (bus).front().nickname, "Booth");
    EXPECT_EQ (cacheValues()["32768"], "Booth");
}

TEST_F (MixerDeviceListTest, CachedNamesSurviveARestartExceptSessionOnlyOnes)
{
    list().SetDeviceName (32768, "Live Room");
    list().SetDeviceName (12, "Scratch");
    EXPECT_EQ (list().GetDeviceName (12), "Scratch");

    // A second list object plays the restarted program: it starts with what LoadDeviceNames reads
    // from the cache file.
    MixerDeviceList restarted;
    restarted.LoadDeviceNames();
    EXPECT_EQ (restarted.GetDeviceName (32768), "Live Room");
    EXPECT_EQ (restarted.GetDeviceName (12), "") << "composed again, and no mixer has the id";
}

// Names the list composed follow the unit order; a name the user gave stays, however it looks, in memory, in the
// cache, on the unit and after a restart.
TEST_F (MixerDeviceListTest, OnlyComposedNamesAreComposedAgain)
{
    // Two 16-channel units on the bus without nicknames, and a third unit whose nickname tells the bus is read.
    const auto guid = [] (uint64_t id) { return 0x0001F2FFFE000000ull + id; };
    auto& sim = tcat::dice::simulation::get();
    std::vector<tcat::dice::simulated_device> devices (3);
    devices[0].guid = guid (32768);
    devices[0].master = true;
    devices[1].guid = guid (32769);
    devices[2].guid = guid (1);
    devices[2].nickname = "read";
    sim.set_devices (sim.buses().front(), devices);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return root().GetBus().GetDeviceNickname (guid (1)) == "read"; }));

    ASSERT_TRUE (SimulationScenarioSource::modify (
                     [&] (SimulationScenario& scenario)
                     {
                         // The scenario's units get the guids of the bus devices above, which ties
                         // a hardware id to a nickname. Id 32768 is 0x8000, so its guid is
                         // 0x0001F2FFFE008000.
                         scenario.units.clear();

                         for (const uint64_t id : { 32768, 32769 })
                         {
                             SimulationScenario::Unit unit;
                             unit.hardwareId = id;
                             unit.deviceKind = 6;
                             unit.dice = SimulationScenario::Dice();
                             unit.dice->guid = guid (id);
                             scenario.units.push_back (unit);
                         }
                     })
                     .wasOk());

    // Each typed name has the shape of a composed one: numbered, equal to the second unit's
    // composed name, in square brackets, or in the parentheses of a session-only mixer. A list
    // that judged by the text would compose over them.
    for (const auto* typed : { "Talvern-7", "Talvern 16-2", "[Tolvane]", "(Talvern 16-1)" })
    {
        SCOPED_TRACE (typed);
        // No name anywhere: a nickname found on a unit would be the unit's own name.
        root().RemoveAllChildren();
        // The cache file and the nicknames are cleared while the list is closed, so the typed name
        // of the previous pass cannot come back when it opens.
        list().Close();
        ASSERT_TRUE (MixerDeviceList::GetNamesCacheFile().deleteFile());

        for (const uint64_t id : { 32768, 32769 })
            root().GetBus().SetDeviceNickname (guid (id), {});

        list().Open();
        list().Refresh();

        auto& first = addMixer (32768, 1);
        auto& second = addMixer (32769, 1);
        // Fixes the starting order, since the swap below needs the first unit at 0 and the second
        // at 1.
        EXPECT_EQ (first.SetIntValue (kPropMultiUnitOrder, 0, 0), kMxSuccess);
        ASSERT_EQ (second.GetIntValue (kPropMultiUnitOrder), 1);
        EXPECT_EQ (second.GetStringValue (kPropDeviceName), "Talvern 16-2");

        CMxValueBuffer name;
        CMxValueBuffer::PutString (name.data(), typed);
        ASSERT_EQ (first.SetPropertyValue (kPropDeviceName, name.data(), 0), kMxSuccess);

        // The units swap places: the composed name follows, the typed one stays.
        EXPECT_EQ (second.SetIntValue (kPropMultiUnitOrder, 0, 0), kMxSuccess);
        // Giving the second unit order 0 pushed the first one to 1; no order was set on the first
        // directly.
        ASSERT_EQ (first.GetIntValue (kPropMultiUnitOrder), 1);
        EXPECT_EQ (second.GetStringValue (kPropDeviceName), "Talvern 16-1");
        EXPECT_EQ (first.GetStringValue (kPropDeviceName), typed);
        EXPECT_EQ (cacheValues()["32768"], typed);
        EXPECT_EQ (cacheValues()["32769"], "Talvern 16-1");
        EXPECT_EQ (root().GetBus().GetDeviceNickname (guid (32768)), typed);
        EXPECT_EQ (sim.devices (sim.buses().front())[0].nickname, typed);

        // The cache must also keep the fact that the name was typed, or the restarted list would
        // compose it again.
        MixerDeviceList restarted;
        restarted.LoadDeviceNames();
        EXPECT_EQ (restarted.GetDeviceName (32768), typed);
    }
}
