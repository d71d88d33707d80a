/*
 * Checks CVexa2Info against a simulated driver: its answers when the driver cannot be opened, the
 * counting of shared handles, and how unit, client and DSP records turn into type codes, version
 * texts, rates and loads. A test usually puts units or clients into the scenario, takes a handle
 * through HandleReference and compares the answers. Failures are injected with
 * Vexa2Simulation::setResult, for a whole call or just for the indices a predicate picks. Commands
 * are checked from the other end, through the simulation's call log and its stored state.
 */
#include "tests/device/DeviceTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "device/CVexa2Info.h"

#include "platform/paths/Paths.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
using Call = Vexa2Simulation::Call;

/** One reference to a shared handle, given back when the test ends, pass or fail. */
struct HandleReference
{
    // The kind selects which shared handle is returned, so two references of the same kind in one
    // test point to the same object.
    explicit HandleReference (bool kind)
        : info (CVexa2Info::Acquire (kind))
    {
    }
    ~HandleReference() { info->Release(); }
    CVexa2Info* operator->() const { return info; }

    // Stands for exactly one count. A copy of this struct would give that count back twice, so it
    // must not be passed by value.
    CVexa2Info* info;
};

// Replaces the whole unit list instead of adding to it. The ASSERT leaves only this helper: after
// a failed write the test is marked as failed, but its body goes on.
void setUnits (std::vector<SimulationScenario::Unit> units)
{
    ASSERT_TRUE (
        SimulationScenarioSource::modify ([&] (SimulationScenario& scenario) { scenario.units = units; }).wasOk());
}

// Replaces all client records. The tests write each as sample rate, block size and state, where
// state 0 is a running client.
void setClients (std::vector<SimulationScenario::Client> clients)
{
    SimulationScenarioSource::modify ([&] (SimulationScenario& scenario) { scenario.clients = clients; });
}

// Fields not set here keep the defaults of SimulationScenario::Unit. The DSP entries are defaults
// too, so at first only their number carries meaning.
SimulationScenario::Unit makeUnit (std::uint64_t hardwareId, std::uint32_t deviceKind, size_t dspCount)
{
    SimulationScenario::Unit unit;
    unit.hardwareId = hardwareId;
    unit.deviceKind = deviceKind;
    unit.dsps.resize (dspCount);
    return unit;
}
} // namespace

class CVexa2InfoTest : public ::testing::Test
{
protected:
    // The simulation is static state shared by the whole process, so without this reset, results
    // set by one test would still apply in the next.
    void SetUp() override { Vexa2Simulation::reset(); }

    // As a member it is built before SetUp runs and goes only after the handles local to the test
    // body have been released.
    TempHome temp;
};

TEST_F (CVexa2InfoTest, WithoutADriverEveryAnswerIsNeutral)
{
    // Has to come before the handle is taken, because Acquire is what tries to open the driver.
    Vexa2Simulation::TestAccess::setOpenFails (true);
    HandleReference handle (false);
    auto& info = *handle.info;

    EXPECT_FALSE (info.IsOpen (false));
    EXPECT_EQ (info.GetDeviceCount(), 0u);
    EXPECT_EQ (info.GetDSPCount (0), 0u);
    EXPECT_EQ (info.GetBusRecordCount(), 0u);
    EXPECT_EQ (info.GetDeviceType (0), 0);
    EXPECT_FALSE (testAccess (info).IsInterfaceKind (0));
    EXPECT_EQ (info.GetSampleRate(), 44100u);
    EXPECT_EQ (info.GetBufferSize(), 512u);
    // Computed from the two fallback values above: 512 samples * 1000 / 44100 Hz is about 11.61
    // ms.
    EXPECT_FLOAT_EQ (testAccess (info).GetBufferDurationMs(), 512000.0f / 44100.0f);
    EXPECT_EQ (info.GetLatencySamples (256, 0, 48000), 0u);
    EXPECT_EQ (info.GetAverageDSPLoad (0), 0.0f);
    EXPECT_EQ (info.GetAverageMEMLoad (0), 0.0f);
    EXPECT_EQ (info.GetAveragePGMLoad (0), 0.0f);
    EXPECT_EQ (info.GetBusBandwidthPercent (1, 0), 65u);

    // The starting text of kind shows that it is left alone, while version is overwritten with
    // "N/A".
    juce::String version, kind = "unchanged";
    testAccess (info).GetVersionText (0, version, &kind);
    EXPECT_EQ (version, "N/A");
    EXPECT_EQ (kind, "unchanged");

    // The unit's words read as 0, its second version as absent: any required major version is above it.
    Vexa2FirmwareRequirement requirement;
    // The major version is the top byte, here 1 against the unit's 0. The other requirement fields
    // keep their defaults.
    requirement.firmwareVersion = 0x01000000;
    EXPECT_EQ (info.CompareFirmware (0, requirement), 2);

    // Sized for the device record, the largest one read here. The system, client and bus records
    // use the first 28, 100 and 36 bytes of it.
    std::uint8_t buffer[156] {};
    std::uint32_t words[32] {};
    const std::int32_t buses[] = { 0 }, sides[] = { 0 };
    const float gains[] = { 1.0f };
    // Wrapped as callables so that one loop can hold them all to the same answer: without an open
    // driver each returns -9. The name only labels a failure.
    const std::pair<const char*, std::function<std::int32_t()>> passThrough[] = {
        { "GetDeviceInfo", [&] { return info.GetDeviceInfo (0, buffer, 156); } },
        { "GetDeviceInfoByHwID", [&] { return info.GetDeviceInfoByHwID (32768, buffer, 156); } },
        { "SetSampleRate", [&] { return info.SetSampleRate (48000, 256); } },
        { "SetMixerBusParams", [&] { return info.SetMixerBusParams (32768, 0, buses, 1, sides, gains); } },
        { "SetChannelParam", [&] { return info.SetChannelParam (32768, 0, 5, 0); } },
        { "SetDeviceParam", [&] { return info.SetDeviceParam (32768, 33, 0); } },
        { "GetDeviceStatus", [&] { return info.GetDeviceStatus (32768, 32, 0, words); } },
        { "SetDeviceSampleRate", [&] { return info.SetDeviceSampleRate (32768, 48000); } },
        { "SetDelayCompensation", [&] { return info.SetDelayCompensation (0); } },
        { "GetSystemInfo", [&] { return info.GetSystemInfo (buffer, 28); } },
        { "GetClientInfo", [&] { return info.GetClientInfo (0, buffer, 100); } },
        { "GetBusBandwidthRecord", [&] { return info.GetBusBandwidthRecord (0, buffer, 36); } },
    };

    for (const auto& [name, call] : passThrough)
        EXPECT_EQ (call(), -9) << name;

    // Checked through the simulation, where an unchanged power state and an empty call log show
    // that neither call got through.
    info.Suspend();
    info.Resume();
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 0u);
    EXPECT_TRUE (Vexa2Simulation::getCallLog().isEmpty()) << "nothing reaches the library";

    // Once the driver can be opened, Reopen brings the handle to life (always as kind true).
    Vexa2Simulation::TestAccess::setOpenFails (false);
    EXPECT_TRUE (info.Reopen());
    EXPECT_TRUE (info.IsOpen (true));
    EXPECT_TRUE (Vexa2Simulation::TestAccess::getLastOpenKind());
    // Reopening used kind true for the driver, but the handle still reports the kind it was
    // acquired with.
    EXPECT_FALSE (testAccess (info).GetKind());
    EXPECT_EQ (info.GetDeviceCount(), 1u);
}

TEST_F (CVexa2InfoTest, SharedHandlesAreCountedPerKind)
{
    auto* engine = CVexa2Info::Acquire (false);
    // Acquiring the same kind again returns the same object and raises its count to 2, which the
    // two releases below bring down to 1 and then 0.
    EXPECT_EQ (CVexa2Info::Acquire (false), engine);
    auto* settings = CVexa2Info::Acquire (true);
    EXPECT_NE (settings, engine);
    EXPECT_TRUE (testAccess (*settings).GetKind());
    // Three Acquire calls, but one driver for each kind.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 2);

    EXPECT_EQ (engine->Release(), 1);
    EXPECT_TRUE (engine->IsOpen (true)) << "still held once";
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 2);
    EXPECT_EQ (engine->Release(), 0);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 1) << "the last release closes the driver";

    // AddRef returns the new count: 1 from Acquire plus 1. Both must be released before the driver
    // closes.
    EXPECT_EQ (settings->AddRef(), 2);
    EXPECT_EQ (settings->Release(), 1);
    EXPECT_EQ (settings->Release(), 0);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 0);

    // The next Acquire opens a fresh driver.
    const auto opens = Vexa2Simulation::TestAccess::getOpenCount();
    HandleReference again (false);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getOpenCount(), opens + 1);
    EXPECT_TRUE (again->IsOpen (true));
    EXPECT_EQ (testAccess (*again.info).GetOpenResult(), 0);

    // A probe needs the system record to read as well.
    Vexa2Simulation::setResult (Call::getSystemInfo, -1);
    // With false the system record is not consulted, so the injected failure shows only in the
    // call with true.
    EXPECT_TRUE (again->IsOpen (false));
    EXPECT_FALSE (again->IsOpen (true));
}

// In the rows with kinds 2 to 11 the id bits are 0 and the code follows from the kind, for some
// together with the DSP count: kind 8 gives 14 with 2 DSPs and 15 with 4. The rows with kinds 0, 1
// and 12 take the code from the id bits instead, where bits 3 give 4, or 5 with variant '5'.
TEST_F (CVexa2InfoTest, DeviceTypeCodes)
{
    const struct
    {
        std::uint32_t kind;
        size_t dsps;
        std::uint32_t idTopBits;
        char variant;
        Vexa2DeviceType type;
        // Follows the kind and not the type code: kind 3 with 3 DSPs has code 0 and still counts,
        // and code 13 counts for kind 6 but not for kind 0.
        bool interfaceKind;
    } cases[] = {
        { 2, 4, 0, 0, 10, false },  { 4, 2, 0, 0, 9, false },   { 2, 3, 0, 0, 0, false },   { 3, 4, 0, 0, 7, true },
        { 5, 2, 0, 0, 6, true },    { 3, 3, 0, 0, 0, true },    { 6, 1, 0, 0, 13, true },   { 7, 9, 0, 0, 13, true },
        { 10, 1, 0, 0, 16, true },  { 11, 4, 0, 0, 16, true },  { 8, 2, 0, 0, 14, true },   { 8, 4, 0, 0, 15, true },
        { 9, 1, 0, 0, 15, true },   { 0, 2, 1, 0, 1, false },   { 0, 2, 2, 0, 3, false },   { 1, 2, 3, 0, 4, false },
        { 0, 2, 3, '5', 5, false }, { 0, 2, 4, 0, 2, false },   { 0, 2, 5, 0, 0, false },   { 0, 2, 6, 0, 9, false },
        { 0, 2, 7, 0, 10, false },  { 12, 2, 8, 0, 6, false },  { 0, 2, 9, 0, 7, false },   { 0, 2, 10, 0, 12, false },
        { 0, 2, 11, 0, 13, false }, { 0, 2, 12, 0, 15, false }, { 0, 2, 13, 0, 14, false }, { 0, 2, 14, 0, 0, false },
        { 0, 2, 15, 0, 0, false },  { 0, 2, 0, 0, 0, false },
    };

    std::vector<SimulationScenario::Unit> units;

    for (const auto& c : cases)
    {
        // The size is read before the new unit is added, so the hardware ids run from 40000 upward
        // without repeats.
        auto& unit = units.emplace_back (makeUnit (40000 + units.size(), c.kind, c.dsps));
        // The shift binds before the or: id bits 3 give 0x30ABCDEF. The filled low 28 bits show
        // that only the top four matter for the code.
        unit.idWord = c.idTopBits << 28 | 0x0ABCDEF;
        // Stores the character code, so '5' becomes 53 and not the number 5.
        unit.variant = (std::uint8_t) c.variant;
    }

    setUnits (units);
    HandleReference info (false);

    // Units were added in table order, so the row number is also the device index.
    for (std::uint32_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (info->GetDeviceType (i), c.type) << "kind " << c.kind << ", " << c.dsps << " DSPs, id bits "
                                                    << c.idTopBits << ", variant " << (int) c.variant;
        EXPECT_EQ (testAccess (*info.info).IsInterfaceKind (i), c.interfaceKind) << "kind " << c.kind;
    }

    EXPECT_EQ (info->GetDeviceType ((std::uint32_t) std::size (cases)), 0) << "no such device";

    // Any answer but 0 means the record cannot be trusted for the type code.
    Vexa2Simulation::setResult (Call::getDeviceInfo, 1);
    // Device 3 has code 7 in the table, so the 0 can only come from the injected answer.
    EXPECT_EQ (info->GetDeviceType (3), 0);
}

// Sets no units on purpose. Other tests count on this default of one unit with type 6 and two
// DSPs.
TEST_F (CVexa2InfoTest, TheDefaultUnitIsATalvern)
{
    HandleReference info (false);
    ASSERT_EQ (info->GetDeviceCount(), 1u);
    EXPECT_EQ (info->GetDeviceType (0), 6);
    EXPECT_EQ (info->GetDSPCount (0), 2u);
}

TEST_F (CVexa2InfoTest, FirmwareComparison)
{
    auto unit = makeUnit (40000, 3, 2);
    // The top four bits are dropped before comparing: 0x70001234 matches this word, while
    // 0xF0001235 is above it by one.
    unit.idWord = 0x80001234;
    unit.firmwareVersion = 0x05020000;
    unit.thirdVersion = 0x10;
    unit.secondVersion = 0x01020003;
    auto withoutSecondVersion = makeUnit (40001, 3, 2);
    withoutSecondVersion.secondVersion = 0;
    setUnits ({ unit, withoutSecondVersion });
    HandleReference info (false);

    const auto none = 0xFFFFFFFFu;
    const struct
    {
        // Order of the fields: id word, firmware version, third version, second version. A field
        // with all bits set is not compared.
        Vexa2FirmwareRequirement requirement;
        // Positive when the requirement is above the unit, negative when below. A different major
        // byte of the firmware version gives 2 or -2 whatever the lower bytes hold, so 0x04FFFFFF
        // is still -2 against 0x05020000. Other differences give 1 or -1.
        std::int32_t expected;
        const char* what;
    } cases[] = {
        { { none, none, none, none }, 0, "nothing compared" },
        { { none, 0x06000000, none, none }, 2, "newer major version required" },
        { { none, 0x04FFFFFF, none, none }, -2, "older major version required" },
        { { none, 0x05030000, none, none }, 1, "unit older than required" },
        { { none, 0x05010000, none, none }, -1, "unit newer than required" },
        { { 0x00001234, 0x05020000, 0x10, 0x01020003 }, 0, "every word matches" },
        { { 0xF0001235, none, none, none }, 1, "only the low 28 bits of the id word count" },
        { { 0x70001234, none, none, none }, 0, "top bits of the id word ignored" },
        { { none, none, 0x11, none }, 1, "third word above" },
        { { none, none, 0x0F, none }, -1, "third word below" },
        { { none, none, none, 0x01020004 }, 1, "second version above" },
        { { none, 0x05010000, 0x11, none }, 1, "a word above wins over a word below" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (info->CompareFirmware (0, c.requirement), c.expected) << c.what;

    // Taken literally, a unit value of 0 would be below 0x01000000 and give 1. Read as all bits
    // set it is above, hence -1.
    EXPECT_EQ (info->CompareFirmware (1, { none, none, none, 0x01000000 }), -1)
        << "a second version of 0 reads as all bits set";
}

TEST_F (CVexa2InfoTest, VersionTexts)
{
    auto stm = makeUnit (40000, 8, 2);
    // Gives "10.11.255": 0x0A is 10, 0x0B is 11, and 0x00FF at the low end is 255.
    stm.secondVersion = 0x0A0B00FF;
    stm.controllerFlags = 0x04;
    auto at = stm;
    at.hardwareId = 40001;
    // Every bit except 0x04, the bit set in the first unit. With the kind still 8, this bit alone
    // turns "STM" into "AT".
    at.controllerFlags = 0xFB;
    auto stmByKind = at;
    stmByKind.hardwareId = 40002;
    // Kind 5 yields "STM" even though bit 0x04 is clear.
    stmByKind.deviceKind = 5;
    auto none = stm;
    none.hardwareId = 40003;
    // All bits set marks the version as absent, which empties both texts.
    none.secondVersion = 0xFFFFFFFF;
    setUnits ({ stm, at, stmByKind, none });
    HandleReference info (false);

    const struct
    {
        std::uint32_t device;
        const char* version;
        const char* kind;
    } cases[] = { { 0, "10.11.255", "STM" },
                  { 1, "10.11.255", "AT" },
                  { 2, "10.11.255", "STM" },
                  { 3, "", "" },
                  { 4, "N/A", "before" } };

    for (const auto& c : cases)
    {
        // The starting text shows which strings get written: device 3 clears both, while device 4,
        // which does not exist, changes only the version.
        juce::String version = "before", kind = "before";
        testAccess (*info.info).GetVersionText (c.device, version, &kind);
        EXPECT_EQ (version, c.version) << "device " << c.device;
        EXPECT_EQ (kind, c.kind) << "device " << c.device;
    }

    juce::String version;
    // The kind text is optional, and a null pointer leaves the version text as before.
    testAccess (*info.info).GetVersionText (0, version, nullptr);
    EXPECT_EQ (version, "10.11.255");
}

TEST_F (CVexa2InfoTest, SampleRateAndBlockSizeFromTheClientRecords)
{
    // Rate and block size are searched for separately. With { 96000, 0, 0 } and { 48000, 128, 0 }
    // the rate comes from the first record, but the block size from the second, as the first has
    // none.
    const struct
    {
        std::vector<SimulationScenario::Client> clients;
        std::uint32_t rate, blockSize;
        const char* what;
    } cases[] = {
        { { { 96000, 64, 0 } }, 44100, 512, "a single record counts for nothing" },
        { { { 96000, 64, 0 }, { 48000, 256, 0 } }, 96000, 64, "the first running record wins" },
        { { { 96000, 64, 1 }, { 48000, 256, 0 } }, 48000, 256, "records in other states are skipped" },
        { { { 96000, 64, 2 }, { 48000, 256, 1 } }, 44100, 512, "no running record" },
        { { { 96000, 0, 0 }, { 48000, 128, 0 } }, 96000, 128, "block size from the first with a latency" },
        { {}, 44100, 512, "no records" },
    };

    // One handle serves all rows, so each row also shows that the answers follow the current
    // records and are not kept from an earlier query.
    HandleReference info (false);

    for (const auto& c : cases)
    {
        setClients (c.clients);
        EXPECT_EQ (info->GetSampleRate(), c.rate) << c.what;
        EXPECT_EQ (info->GetBufferSize(), c.blockSize) << c.what;
    }

    setClients ({ { 96000, 64, 0 }, { 48000, 256, 0 } });
    // 64 samples * 1000 / 96000 Hz, about 0.67 ms.
    EXPECT_FLOAT_EQ (testAccess (*info.info).GetBufferDurationMs(), 64000.0f / 96000.0f);

    // A record that cannot be read is skipped; a failed system read means no records.
    Vexa2Simulation::setResult (Call::getClientInfo, -1,
                                [] (std::uint64_t index, std::uint64_t) { return index == 0; });
    // Only one of the two records can be read, yet it is used. The rule that a single record
    // counts for nothing goes by the number reported, not the number read.
    EXPECT_EQ (info->GetSampleRate(), 48000u);
    Vexa2Simulation::setResult (Call::getSystemInfo, -1);
    EXPECT_EQ (info->GetSampleRate(), 44100u);
}

TEST_F (CVexa2InfoTest, LoadFigures)
{
    auto unit = makeUnit (40000, 3, 2);
    // The first eight values are pairs of total and used. Program load is the highest of the first
    // three pairs, here 50, 10 and 0 percent. Memory is the fourth, 100 of 400, and 5000 is the
    // load in hundredths of a percent.
    unit.dsps[0] = { 100, 50, 100, 10, 100, 0, 400, 100, 5000, 0 }; // program 50 %, memory 25 %, load 50 %
    // The first pair has a total of 0 and counts as 0 %, leaving 150 of 200 as the highest.
    unit.dsps[1] = { 0, 7, 200, 150, 100, 20, 200, 100, 2000, 0 };  // program 75 %, memory 50 %, load 20 %
    auto empty = makeUnit (40001, 3, 2);
    empty.dsps[0] = { 0, 5, 0, 5, 0, 5, 0, 5, 0, 0 }; // every total 0: counts as 0 %, never NaN
    setUnits ({ unit, empty, makeUnit (40002, 3, 0) });
    HandleReference info (false);

    // Plain averages over both DSPs: (50 + 20) / 2, (25 + 50) / 2 and (50 + 75) / 2.
    EXPECT_FLOAT_EQ (info->GetAverageDSPLoad (0), 35.0f);
    EXPECT_FLOAT_EQ (info->GetAverageMEMLoad (0), 37.5f);
    EXPECT_FLOAT_EQ (info->GetAveragePGMLoad (0), 62.5f);

    EXPECT_EQ (info->GetAverageMEMLoad (1), 0.0f);
    EXPECT_EQ (info->GetAveragePGMLoad (1), 0.0f);
    for (std::uint32_t device : { 2u, 3u }) // no DSPs; no such device
    {
        EXPECT_EQ (info->GetAverageDSPLoad (device), 0.0f) << device;
        EXPECT_EQ (info->GetAverageMEMLoad (device), 0.0f) << device;
        EXPECT_EQ (info->GetAveragePGMLoad (device), 0.0f) << device;
    }

    // A DSP that cannot be read adds 0 but still counts.
    Vexa2Simulation::setResult (Call::getDSPInfo, -1, [] (std::uint64_t, std::uint64_t dsp) { return dsp == 1; });
    // Half of the first DSP's 50, 25 and 50 percent, because the divisor stays 2.
    EXPECT_FLOAT_EQ (info->GetAverageDSPLoad (0), 25.0f);
    EXPECT_FLOAT_EQ (info->GetAverageMEMLoad (0), 12.5f);
    EXPECT_FLOAT_EQ (info->GetAveragePGMLoad (0), 25.0f);
    // Makes the second DSP readable again, so that the 35 % below depends on the device record
    // alone.
    Vexa2Simulation::TestAccess::clearResult (Call::getDSPInfo);

    // Only a negative answer makes the device record unreadable for the loads and counts.
    Vexa2Simulation::setResult (Call::getDeviceInfo, 1);
    EXPECT_FLOAT_EQ (info->GetAverageDSPLoad (0), 35.0f);
    EXPECT_EQ (info->GetDSPCount (0), 2u);
    Vexa2Simulation::setResult (Call::getDeviceInfo, -1);
    EXPECT_EQ (info->GetAverageDSPLoad (0), 0.0f);
    EXPECT_EQ (info->GetDSPCount (0), 0u);
}

TEST_F (CVexa2InfoTest, CommandsReachTheUnitAndResultsComeBack)
{
    HandleReference info (false);
    // Parallel arrays, one entry for each gain: the first sets side 0 of bus 1 to 0.25, the second
    // sets side 1 to 0.75.
    const std::int32_t buses[] = { 1, 1 }, sides[] = { 0, 1 };
    const float gains[] = { 0.25f, 0.75f };

    EXPECT_EQ (info->SetDeviceParam (32768, 29, 2), 0);
    EXPECT_EQ (info->SetChannelParam (32768, 3, 5, 42), 0);
    EXPECT_EQ (info->SetMixerBusParams (32768, 3, buses, 2, sides, gains), 0);
    // Must arrive with its high bit intact; the log shows it in decimal as 1073741836.
    EXPECT_EQ (info->SetDeviceSampleRate (32768, 0x40000000 | 12), 0);
    EXPECT_EQ (info->SetDelayCompensation (128), 0);
    info->Suspend();
    // Read between the two calls, since Suspend sends state 1 and Resume then replaces it with 2.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 1u);
    info->Resume();

    // Comparing the whole log also fixes the order of the commands and shows that no other call
    // was logged.
    EXPECT_EQ (Vexa2Simulation::getCallLog(),
               juce::StringArray ({ "SetDeviceParam(32768, 29, 2)", "SetChannelParam(32768, 3, 5, 42)",
                                    "SetMixerBusParams(32768, 3, 2, [1, 1], [0, 1], [0.25, 0.75])",
                                    "SetDeviceSampleRate(32768, 1073741836)", "SetDelayCompensation(128)",
                                    "SetPowerState(1)", "SetPowerState(2)" }));
    // An exact comparison works because 0.75 has an exact binary form.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getMixerBusParam (32768, 3, 1, 1), 0.75f);

    std::uint32_t words[32] {};
    ASSERT_EQ (info->GetDeviceStatus (32768, 32, 0, words), 0);
    EXPECT_EQ (words[2] >> 31, 1u) << "clock locked";

    // Results pass back unchanged, positive or negative.
    Vexa2Simulation::setResult (Call::setDeviceParam, 7);
    EXPECT_EQ (info->SetDeviceParam (32768, 29, 0), 7);
    EXPECT_EQ (info->SetDeviceParam (99999, 29, 0), 7) << "the set answer replaces noSuchDevice";
    Vexa2Simulation::setResult (Call::setChannelParam, -12);
    EXPECT_EQ (info->SetChannelParam (32768, 3, 5, 0), -12);
}

TEST_F (CVexa2InfoTest, AScenarioFileChangePlugsAndUnplugsUnits)
{
    // This one handle is kept throughout: each change of the file shows in the next query, without
    // Reopen.
    HandleReference info (false);
    const auto file = Paths::getSimulationScenarioFile();
    ASSERT_EQ (info->GetDeviceCount(), 1u);

    ASSERT_TRUE (file.replaceWithText (R"({ "units": [
        { "hardwareId": 32768, "dice": { "guid": "0x0001F2FFFE000001" } },
        { "hardwareId": 32769, "deviceKind": 10, "dsps": [ {}, {}, {}, {} ],
          "dice": { "guid": "0x0001F2FFFE000002", "nickname": "Stage" } } ] })"));
    // An ASSERT, because the checks below need the second unit.
    ASSERT_EQ (info->GetDeviceCount(), 2u);
    EXPECT_EQ (info->GetDeviceType (1), 16);

    std::uint8_t record[156] {};
    ASSERT_EQ (info->GetDeviceInfoByHwID (32769, record, 156), 0);
    std::uint64_t guid = 0;
    // The guid fills the last 8 bytes of the 156-byte record, from offset 148. Copying avoids a
    // misaligned read.
    std::memcpy (&guid, record + 148, 8);
    EXPECT_EQ (guid, 0x0001F2FFFE000002ull);

    ASSERT_TRUE (
        file.replaceWithText (R"({ "units": [ { "hardwareId": 32769, "deviceKind": 10, "online": false } ] })"));
    // An offline unit is still counted, and is read by index below.
    ASSERT_EQ (info->GetDeviceCount(), 1u);
    ASSERT_EQ (info->GetDeviceInfo (0, record, 156), 0);
    // Starts at 1, so that a 0 afterwards must have come from the record, where the id sits at
    // offset 20.
    std::uint64_t hardwareId = 1;
    std::memcpy (&hardwareId, record + 20, 8);
    EXPECT_EQ (hardwareId, 0u) << "an offline unit reports no usable hardware id";

    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (info->GetDeviceCount(), 1u);
    EXPECT_EQ (info->GetDeviceType (0), 6) << "without a file, the default unit";
}
