/*
 * Drives the simulated Vexa2 driver through its public interface and checks what it returns,
 * stores and logs. Tests shape the simulated hardware from three sides: the scenario (changed in
 * code or through its JSON file), units plugged and edited through TestAccess, and results forced
 * per call. They then read the driver's raw records at fixed byte offsets, or ask TestAccess what
 * a setter left behind. The simulation's state is shared by all drivers, so the fixture resets it
 * before opening its own driver and releases that driver afterwards.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/vexa2/Vexa2Simulation.h"

#include "platform/paths/Paths.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Driver.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Fields are read here byte by byte, independently of the library's own record helpers.
std::uint32_t le32 (const std::uint8_t* bytes, size_t offset)
{
    // Each byte is widened before it is shifted: a plain byte promotes to signed int, and 0x88 <<
    // 24 would not fit there. The bytes 88 77 66 55 give 0x55667788.
    return (std::uint32_t) bytes[offset] | (std::uint32_t) bytes[offset + 1] << 8
           | (std::uint32_t) bytes[offset + 2] << 16 | (std::uint32_t) bytes[offset + 3] << 24;
}

std::uint64_t le64 (const std::uint8_t* bytes, size_t offset)
{
    // The low word comes first, so the 64-bit value may start at any offset, aligned or not.
    return (std::uint64_t) le32 (bytes, offset) | (std::uint64_t) le32 (bytes, offset + 4) << 32;
}

/** A unit whose every field differs from the defaults. */
SimulationScenario::Unit makeUnit (std::uint64_t hardwareId)
{
    SimulationScenario::Unit unit;
    unit.hardwareId = hardwareId;
    unit.deviceKind = 8;
    // Of the three DSPs only the middle one gets values, so a test has to read DSP 1. The ten
    // numbers are all different, which makes two swapped record fields show up.
    unit.dsps.resize (3);
    unit.dsps[1] = { 11, 12, 13, 14, 15, 16, 17, 18, 1900, 2000 };
    unit.idWord = 0xA1B2C3D4;
    unit.firmwareVersion = 0x05060708;
    unit.thirdVersion = 0x0A0B0C0D;
    unit.secondVersion = 0x01020003;
    unit.variant = '5';
    unit.flagWord = 0x11223344;
    unit.controllerFlags = 0x04;
    unit.liveMeters = false;
    SimulationScenario::Dice dice;
    dice.guid = 0x0102030405060708ull;
    unit.dice = dice;
    return unit;
}
} // namespace

class Vexa2SimulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the open, because the open itself is counted:
        // OpeningCountsKindsAndFails expects a count of exactly 1 at its start.
        Vexa2Simulation::reset();
        driver = OpenVexa2Driver2 ("Korvala", 8, &openResult, false);
        ASSERT_NE (driver, nullptr);
    }

    void TearDown() override
    {
        Vexa2Simulation::TestAccess::setMeterClock (nullptr); // the test's clock goes out of scope

        // TearDown() also runs when the assertion in SetUp() has failed, and driver is then still
        // null.
        if (driver != nullptr)
            driver->Release();
    }

    std::uint32_t deviceCount()
    {
        // Goes through the driver's own system record, so the count is what a client of the driver
        // would see, offline units included.
        std::uint8_t system[28] {};
        EXPECT_EQ (driver->GetSystemInfo (system, sizeof (system)), 0);
        return le32 (system, 4);
    }

    TempHome temp;
    // Starts at a value other than 0, so that reading 0 later proves the open call wrote it.
    std::int32_t openResult = 1;
    // Held by the fixture from SetUp() to TearDown(); a test that opens a second driver has to
    // release that one itself.
    Vexa2Driver* driver = nullptr;
};

TEST_F (Vexa2SimulationTest, FillsTheRecordsByteForByte)
{
    SimulationScenarioSource::modify (
        [] (SimulationScenario& scenario)
        {
            // The negative figure here and the -2 in the second bandwidth record check that signed
            // values pass through the 32-bit fields unchanged.
            scenario.systemFigure = -7;
            scenario.secondSystemFigure = 9;
            scenario.clients = { { 44100, 128, 0 }, { 96000, 32, 3 }, { 48000, 64, 1 } };
            scenario.bandwidthRecords = { { 5, 100, { 1, 2, 3, 4 } }, { -2, 200, { 5, 6, 7, 8 } } };
        });
    // The new unit is listed after the default one, so it has index 1 in the device and DSP calls
    // below.
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (makeUnit (0x1122334455667788ull)).wasOk());

    std::uint8_t system[28];
    // The 0xEE fill tells bytes the driver cleared from bytes it never touched; a zeroed buffer
    // would hide the difference.
    std::memset (system, 0xEE, sizeof (system));
    ASSERT_EQ (driver->GetSystemInfo (system, 28), 0);
    EXPECT_EQ (le32 (system, 4), 2u);  // the default unit and ours
    EXPECT_EQ (le32 (system, 12), 3u); // clients
    EXPECT_EQ ((std::int32_t) le32 (system, 16), -7);
    EXPECT_EQ (le32 (system, 20), 9u);
    EXPECT_EQ (le32 (system, 24), 2u); // bandwidth records
    EXPECT_EQ (le32 (system, 0), 0u) << "bytes the record does not name are cleared";

    std::uint8_t client[100] {};
    ASSERT_EQ (driver->GetClientInfo (1, client, 100), 0);
    EXPECT_EQ (le32 (client, 84), 96000u);
    EXPECT_EQ (le32 (client, 88), 32u);
    EXPECT_EQ (le32 (client, 96), 3u);

    // Four bytes larger than the 156-byte record, so that a write past its end would change byte
    // 156.
    std::uint8_t device[160];
    std::memset (device, 0xEE, sizeof (device));
    ASSERT_EQ (driver->GetDeviceInfo (1, device, sizeof (device)), 0);
    EXPECT_EQ (le32 (device, 4), 8u);
    EXPECT_EQ (le32 (device, 12), 3u);
    // Offset 20 is not a multiple of 8, so this 64-bit field is unaligned. Its lowest byte, 0x88,
    // has to come first.
    EXPECT_EQ (le64 (device, 20), 0x1122334455667788ull);
    EXPECT_EQ (device[20], 0x88) << "little-endian at an unaligned offset";
    EXPECT_EQ (le32 (device, 32), 0xA1B2C3D4u);
    EXPECT_EQ (le32 (device, 36), 0x05060708u);
    EXPECT_EQ (le32 (device, 40), 0x0A0B0C0Du);
    EXPECT_EQ (device[91], '5');
    EXPECT_EQ (le32 (device, 124), 0x11223344u);
    EXPECT_EQ (le32 (device, 128), 0x01020003u);
    EXPECT_EQ (device[144], 0x04);
    // The second unaligned 64-bit field fills bytes 148 to 155 and so closes the record.
    EXPECT_EQ (le64 (device, 148), 0x0102030405060708ull);
    EXPECT_EQ (device[148], 0x08);
    EXPECT_EQ (device[0], 0);
    EXPECT_EQ (device[156], 0xEE) << "the record ends at 156 bytes";

    std::uint8_t byId[156] {};
    ASSERT_EQ (driver->GetDeviceInfoByHwID (0x1122334455667788ull, byId, 156), 0);
    // device was filled with 0xEE beforehand and byId with zeros, so equal contents also prove
    // that no byte of the record was left unwritten by either call.
    EXPECT_EQ (std::memcmp (byId, device, 156), 0);

    std::uint8_t dsp[80] {};
    ASSERT_EQ (driver->GetDSPInfo (1, 1, dsp, 80), 0);
    // Pairs of byte offset and expected value, in the order makeUnit() lists the values for DSP 1.
    // The offsets skip 36, 48 and 60, which are not checked here.
    const std::pair<size_t, std::uint32_t> dspFields[] = { { 20, 11 },   { 24, 12 },  { 28, 13 }, { 32, 14 },
                                                           { 40, 15 },   { 44, 16 },  { 52, 17 }, { 56, 18 },
                                                           { 64, 1900 }, { 68, 2000 } };
    for (const auto& [offset, value] : dspFields)
        EXPECT_EQ (le32 (dsp, offset), value) << "DSP record offset " << offset;

    std::uint8_t bandwidth[36] {};
    ASSERT_EQ (driver->GetBusBandwidthRecord (1, bandwidth, 36), 0);
    EXPECT_EQ ((std::int32_t) le32 (bandwidth, 0), -2);
    // The five words from offset 16 on are compared as one list, so a failure prints them side by
    // side. Index 1 selects the second record of the scenario, hence 200 and 5 to 8.
    EXPECT_EQ ((std::vector<std::uint32_t> { le32 (bandwidth, 16), le32 (bandwidth, 20), le32 (bandwidth, 24),
                                             le32 (bandwidth, 28), le32 (bandwidth, 32) }),
               (std::vector<std::uint32_t> { 200, 5, 6, 7, 8 }));
}

TEST_F (Vexa2SimulationTest, RefusesBuffersAndIndexesItCannotServe)
{
    std::uint8_t device[156];
    std::memset (device, 0xEE, sizeof (device));

    // One byte less than the record needs. Index 0 is a valid unit, so the size alone is the
    // reason for the refusal.
    EXPECT_EQ (driver->GetDeviceInfo (0, device, 155), Vexa2Driver::badArgument);
    EXPECT_EQ (device[4], 0xEE) << "a short buffer is not written";
    // Only the default unit is plugged, so index 1 is the first one past the end. An unknown unit
    // gives noSuchDevice, whereas a DSP, client or bandwidth index out of range gives badArgument.
    EXPECT_EQ (driver->GetDeviceInfo (1, device, 156), Vexa2Driver::noSuchDevice);
    EXPECT_EQ (driver->GetDeviceInfoByHwID (1234, device, 156), Vexa2Driver::noSuchDevice);
    EXPECT_EQ (driver->GetDSPInfo (0, 2, device, 80), Vexa2Driver::badArgument); // the default unit has 2 DSPs
    EXPECT_EQ (driver->GetClientInfo (2, device, 100), Vexa2Driver::badArgument);
    EXPECT_EQ (driver->GetBusBandwidthRecord (1, device, 36), Vexa2Driver::badArgument);
    EXPECT_EQ (driver->GetSystemInfo (nullptr, 28), Vexa2Driver::badArgument);

    // A status block has 32 words. The buffer holds the 33 that are asked for, so the test itself
    // stays within bounds even if the call were wrongly accepted.
    std::uint32_t words[33] {};
    EXPECT_EQ (driver->GetDeviceStatus (32768, 33, 0, words), Vexa2Driver::badArgument);
    EXPECT_EQ (driver->SetPowerState (3), Vexa2Driver::badArgument);
    EXPECT_EQ (driver->SetSampleRate (0, 256), Vexa2Driver::badArgument);
    // A count of 2 with null arrays must be turned down before any entry is read.
    EXPECT_EQ (driver->SetMixerBusParams (32768, 0, nullptr, 2, nullptr, nullptr), Vexa2Driver::badArgument);
}

TEST_F (Vexa2SimulationTest, StatusBlockCarriesStoredWordsAndMovingMeters)
{
    double now = 1000;
    // The clock reads now by reference, so assigning to now moves the simulated time for the next
    // status read.
    Vexa2Simulation::TestAccess::setMeterClock ([&] { return now; });
    std::uint32_t first[32] {}, second[32] {}, again[32] {};

    ASSERT_EQ (driver->GetDeviceStatus (32768, 32, 0, first), 0);
    EXPECT_EQ (first[2], 0x800000C0u) << "clock locked, monitor at 0 dB";
    // Word 14 is shared: bits 8 to 15 hold the temperature while another part of the word is
    // overlaid with a moving meter.
    EXPECT_EQ ((first[14] >> 8) & 0xFF, 40u) << "the temperature stays beside the live meter half";

    // The time goes from 1000 to 1700 and back to 1000. The third read has to repeat the first,
    // which shows that reading does not itself advance the meters.
    now = 1700;
    ASSERT_EQ (driver->GetDeviceStatus (32768, 32, 0, second), 0);
    now = 1000;
    ASSERT_EQ (driver->GetDeviceStatus (32768, 32, 0, again), 0);

    for (int word : { 5, 6, 13, 19, 22 })
    {
        EXPECT_NE (first[word], second[word]) << "meter word " << word << " moves";
        EXPECT_EQ (first[word], again[word]) << "meter word " << word << " depends only on the time";
        EXPECT_NE (first[word] >> 16, first[word] & 0xFFFF) << "each half is a channel of its own";
    }

    for (int word : { 15, 16, 17 }) // 12-bit meters on this kind of unit
        EXPECT_TRUE ((first[word] >> 16) <= 0xFFF && (first[word] & 0xFFFF) <= 0xFFF) << word;

    // Front-panel edits show in the next read; with live meters off the meter words read as stored.
    ASSERT_TRUE (Vexa2Simulation::TestAccess::setStatusWord (32768, 0, 1u << 9));
    ASSERT_TRUE (Vexa2Simulation::TestAccess::setStatusWord (32768, 5, 0x12345678));
    // While live meters are on, word 5 is overlaid at each read, so the stored 0x12345678 would
    // not come through. Word 0 is no meter word and shows its stored value either way.
    ASSERT_TRUE (Vexa2Simulation::TestAccess::setLiveMeters (32768, false));
    std::uint32_t stored[32] {};
    ASSERT_EQ (driver->GetDeviceStatus (32768, 32, 0, stored), 0);
    EXPECT_EQ (stored[0], 1u << 9);
    EXPECT_EQ (stored[5], 0x12345678u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getStatusWord (32768, 5), 0x12345678u);
    // Words are numbered 0 to 31, so 32 is the first one refused; the next line names a unit that
    // does not exist.
    EXPECT_FALSE (Vexa2Simulation::TestAccess::setStatusWord (32768, 32, 1));
    EXPECT_FALSE (Vexa2Simulation::TestAccess::setStatusWord (99, 0, 1));
}

TEST_F (Vexa2SimulationTest, SixteenBitMetersOnTheMadiUnit)
{
    auto unit = makeUnit (40000);
    unit.deviceKind = 10;
    // makeUnit() turns live meters off. They have to be on here, or the words would read as
    // stored.
    unit.liveMeters = true;
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (unit).wasOk());
    Vexa2Simulation::TestAccess::setMeterClock ([] { return 2500.0; });

    std::uint32_t words[32] {};
    ASSERT_EQ (driver->GetDeviceStatus (40000, 32, 0, words), 0);
    // The range ends before words + 18, so it covers words 15, 16 and 17. One half above 0xFFF is
    // enough: a meter's level depends on the time and need not be high in each word at 2500.
    const auto anyAbove12Bits = std::any_of (
        words + 15, words + 18, [] (std::uint32_t w) { return (w >> 16) > 0xFFF || (w & 0xFFFF) > 0xFFF; });
    EXPECT_TRUE (anyAbove12Bits) << "words 15 to 17 carry 16-bit meters on this unit";
    // plugUnit() was given this same unit, so its status list still holds the stored value to
    // expect.
    EXPECT_EQ (words[14], unit.status[14]) << "word 14 is not a meter word on this unit";
}

// A log file that cannot be written fails every setter call the same way: that is said once, and again only once it
// has been written in between.
TEST_F (Vexa2SimulationTest, AnUnwritableLogIsNamedOnceUntilItCanBeWrittenAgain)
{
    // The folder is not created yet, so the log file inside it cannot be opened for writing.
    const auto folder = temp.getHome().getChildFile ("missing folder");
    const auto logFile = folder.getChildFile ("calls.log");
    ::setenv ("KORVALA_SIMULATION_LOG", logFile.getFullPathName().toRawUTF8(), 1);

    // Makes the given number of setter calls and returns what they wrote to the standard error.
    // The calls themselves must succeed whether or not the log can be written.
    const auto errorsOf = [this] (int calls)
    {
        testing::internal::CaptureStderr();

        for (int i = 0; i < calls; ++i)
            EXPECT_EQ (driver->SetDeviceParam (32768, 33, i), 0);

        return juce::String (testing::internal::GetCapturedStderr());
    };

    const auto failed = errorsOf (50);
    // trimEnd() removes the final line break, which must not count as a further line.
    EXPECT_EQ (juce::StringArray::fromLines (failed.trimEnd()).size(), 1) << failed;
    EXPECT_TRUE (failed.startsWith ("ERROR: cannot write the simulation log " + logFile.getFullPathName() + ": "))
        << failed;
    EXPECT_EQ (Vexa2Simulation::getCallLog().size(), 50) << "the calls are recorded all the same";

    // A successful write is what allows the message to be given again, so the log must work once
    // between the two failing rounds.
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (errorsOf (2), "");
    // Only the two calls of this round are in the file, numbered from 0 again: the 50 that could
    // not be written are not added later.
    EXPECT_EQ (logFile.loadFileAsString(), "SetDeviceParam(32768, 33, 0)\nSetDeviceParam(32768, 33, 1)\n");

    ASSERT_TRUE (folder.deleteRecursively());
    const auto again = errorsOf (20);
    EXPECT_TRUE (again.startsWith ("ERROR: cannot write the simulation log")) << "said again once it had been written";
    EXPECT_EQ (juce::StringArray::fromLines (again.trimEnd()).size(), 1) << again;
}

TEST_F (Vexa2SimulationTest, SettersAreStoredAndRecordedInOrder)
{
    // The two clients differ in their third value, 0 and 1. Only the one with 0 follows the
    // SetSampleRate() call further down.
    SimulationScenarioSource::modify (
        [] (SimulationScenario& scenario) {
            scenario.clients = { { 48000, 256, 0 }, { 44100, 512, 1 } };
        });
    const auto logFile = temp.getHome().getChildFile ("calls.log");
    ::setenv ("KORVALA_SIMULATION_LOG", logFile.getFullPathName().toRawUTF8(), 1);

    // Entries with the same index belong together: bus 3 side 0 gets 0.5 and bus 3 side 1 gets
    // 0.1. Reading back side 1 below therefore has to give 0.1.
    const std::int32_t buses[] = { 3, 3 }, sides[] = { 0, 1 };
    const float gains[] = { 0.5f, 0.1f };

    EXPECT_EQ (driver->SetDeviceParam (32768, 33, 12), 0);
    EXPECT_EQ (driver->SetChannelParam (32768, 2, 5, 1065353216), 0);
    EXPECT_EQ (driver->SetMixerBusParams (32768, 4, buses, 2, sides, gains), 0);
    EXPECT_EQ (driver->SetDeviceSampleRate (32768, 0x80000002), 0);
    EXPECT_EQ (driver->SetSampleRate (96000, 128), 0);
    EXPECT_EQ (driver->SetDelayCompensation (64), 0);
    EXPECT_EQ (driver->SetPowerState (1), 0);
    EXPECT_EQ (driver->SetDeviceParam (77, 29, 1), Vexa2Driver::noSuchDevice) << "recorded even when it fails";

    // The log shows arguments as the driver received them: the rate 0x80000002 as the unsigned
    // decimal 2147483650, and the float 0.1 with nine significant digits, enough to recover the
    // exact float.
    const juce::StringArray expected { "SetDeviceParam(32768, 33, 12)",
                                       "SetChannelParam(32768, 2, 5, 1065353216)",
                                       "SetMixerBusParams(32768, 4, 2, [3, 3], [0, 1], [0.5, 0.100000001])",
                                       "SetDeviceSampleRate(32768, 2147483650)",
                                       "SetSampleRate(96000, 128)",
                                       "SetDelayCompensation(64)",
                                       "SetPowerState(1)",
                                       "SetDeviceParam(77, 29, 1)" };
    EXPECT_EQ (Vexa2Simulation::getCallLog(), expected);

    juce::StringArray logged;
    logFile.readLines (logged);
    // The line break at the end of the file can leave an empty last line, which is not a call.
    logged.removeEmptyStrings();
    EXPECT_EQ (logged, expected);

    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceParam (32768, 33), 12u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 2, 5), 1065353216u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getMixerBusParam (32768, 4, 3, 1), 0.1f);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceSampleRate (32768), 0x80000002u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDelayCompensation(), 64u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 1u);
    // A parameter that was never set has no value at all, which keeps it apart from one set to 0.
    EXPECT_FALSE (Vexa2Simulation::TestAccess::getDeviceParam (32768, 34).has_value());

    // The running clients follow the driver's new rate; the others keep theirs.
    std::uint8_t client[100] {};
    ASSERT_EQ (driver->GetClientInfo (0, client, 100), 0);
    EXPECT_EQ (le32 (client, 84), 96000u);
    EXPECT_EQ (le32 (client, 88), 128u);
    ASSERT_EQ (driver->GetClientInfo (1, client, 100), 0);
    EXPECT_EQ (le32 (client, 84), 44100u);
    EXPECT_EQ (le32 (client, 88), 512u);
}

// A unit can be made to refuse the mixer-bus gains of some inputs: the call fails and the unit keeps what it had.
TEST_F (Vexa2SimulationTest, UnitsRefuseTheBusGainsOfTheInputsTheScenarioNames)
{
    auto unit = makeUnit (40000);
    unit.refusedBusInputs = { 0, 12 };
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (unit).wasOk());

    const std::int32_t buses[2] = { 0, 0 }, sides[2] = { 0, 1 };
    const float gains[2] = { 0.5f, 0.25f };

    // Input 1 lies between the two refused ones, so refusing a whole range instead of the listed
    // inputs would be noticed.
    for (const std::uint32_t input : { 0u, 1u, 12u })
    {
        const bool refused = input != 1;
        EXPECT_EQ (driver->SetMixerBusParams (40000, input, buses, 2, sides, gains),
                   refused ? Vexa2Driver::settingRefused : Vexa2Driver::noError)
            << input;
        // Side 1 of bus 0 is the second entry of the call. It has a value only for input 1, so a
        // refused call stored nothing of it.
        EXPECT_EQ (Vexa2Simulation::TestAccess::getMixerBusParam (40000, input, 0, 1).has_value(), ! refused) << input;
    }

    EXPECT_EQ (driver->SetMixerBusParams (32768, 0, buses, 2, sides, gains), Vexa2Driver::noError)
        << "only the unit named refuses";
}

// A unit can be made to refuse channel parameters, device parameters and clock settings: the call fails and the
// unit keeps what it had; the same parameter of another channel, or of another unit, is taken.
TEST_F (Vexa2SimulationTest, UnitsRefuseTheParametersAndRatesTheScenarioNames)
{
    auto unit = makeUnit (40000);
    unit.refusedChannelParams = { { 3, 19 } };
    unit.refusedDeviceParams = { 31 };
    unit.refusesSampleRate = true;
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (unit).wasOk());

    // Both functions take the hardware id, so that one row can be run against the refusing unit
    // and against the default one.
    struct Case
    {
        const char* what;
        std::function<std::int32_t (std::uint64_t)> call;
        std::function<bool (std::uint64_t)> stored;
        bool refused;
    };

    // The accepted rows are near misses. Channel 2 parameter 19 and channel 3 parameter 1 each
    // share one number with the refused pair 3 and 19, so both numbers must match for a refusal;
    // device parameter 30 is the neighbour of the refused 31.
    const Case cases[] = {
        { "channel 3 parameter 19", [&] (auto id) { return driver->SetChannelParam (id, 3, 19, 7); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getChannelParam (id, 3, 19).has_value(); }, true },
        { "channel 2 parameter 19", [&] (auto id) { return driver->SetChannelParam (id, 2, 19, 7); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getChannelParam (id, 2, 19).has_value(); }, false },
        { "channel 3 parameter 1", [&] (auto id) { return driver->SetChannelParam (id, 3, 1, 1); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getChannelParam (id, 3, 1).has_value(); }, false },
        { "device parameter 31", [&] (auto id) { return driver->SetDeviceParam (id, 31, 1); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getDeviceParam (id, 31).has_value(); }, true },
        { "device parameter 30", [&] (auto id) { return driver->SetDeviceParam (id, 30, 1); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getDeviceParam (id, 30).has_value(); }, false },
        { "clock", [&] (auto id) { return driver->SetDeviceSampleRate (id, 0x80000002u); },
          [] (auto id) { return Vexa2Simulation::TestAccess::getDeviceSampleRate (id).has_value(); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.call (40000), c.refused ? Vexa2Driver::settingRefused : Vexa2Driver::noError);
        // Must follow the call above. No two rows set the same parameter, so a value found here
        // comes from this row.
        EXPECT_EQ (c.stored (40000), ! c.refused);
        EXPECT_EQ (c.call (32768), Vexa2Driver::noError) << "only the unit named refuses";
    }
}

TEST_F (Vexa2SimulationTest, OfflineAndUnpluggedUnits)
{
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (makeUnit (40000)).wasOk());
    ASSERT_TRUE (Vexa2Simulation::TestAccess::setUnitOnline (40000, false));

    EXPECT_EQ (deviceCount(), 2u) << "an offline unit stays listed";
    std::uint8_t device[156] {};
    // The offline unit keeps its index and its kind, but its hardware id reads 0. A caller going
    // through the list has to expect an entry it cannot address by id.
    ASSERT_EQ (driver->GetDeviceInfo (1, device, 156), 0);
    EXPECT_EQ (le64 (device, 20), 0u) << "but reports no usable hardware id";
    EXPECT_EQ (le32 (device, 4), 8u);
    EXPECT_EQ (driver->GetDeviceInfoByHwID (40000, device, 156), Vexa2Driver::deviceOffline);
    std::uint32_t words[32] {};
    EXPECT_EQ (driver->GetDeviceStatus (40000, 32, 0, words), Vexa2Driver::deviceOffline);
    EXPECT_EQ (driver->SetDeviceParam (40000, 33, 1), Vexa2Driver::deviceOffline);
    // The setter that failed while the unit was offline is not kept for later: nothing is stored
    // until it is called again online.
    EXPECT_FALSE (Vexa2Simulation::TestAccess::getDeviceParam (40000, 33).has_value());

    ASSERT_TRUE (Vexa2Simulation::TestAccess::setUnitOnline (40000, true));
    EXPECT_EQ (driver->SetDeviceParam (40000, 33, 1), 0);

    // Removing the unit at index 0 moves 40000 from index 1 to 0. Indexes shift in this way, while
    // the hardware id goes on naming the same unit and its parameters.
    ASSERT_TRUE (Vexa2Simulation::TestAccess::unplugUnit (32768));
    EXPECT_EQ (deviceCount(), 1u);
    ASSERT_EQ (driver->GetDeviceInfo (0, device, 156), 0);
    EXPECT_EQ (le64 (device, 20), 40000u) << "the remaining unit moves up";
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceParam (40000, 33), 1u) << "a unit that stays keeps its parameters";
    EXPECT_FALSE (Vexa2Simulation::TestAccess::unplugUnit (32768));
}

TEST_F (Vexa2SimulationTest, SetResultsFailOrReplaceAnswers)
{
    using Call = Vexa2Simulation::Call;
    std::uint8_t device[156] {};

    // A failure does nothing.
    Vexa2Simulation::setResult (Call::setDeviceParam, -36);
    // A negative result is handed back as it is, before anything is stored.
    EXPECT_EQ (driver->SetDeviceParam (32768, 33, 5), -36);
    EXPECT_FALSE (Vexa2Simulation::TestAccess::getDeviceParam (32768, 33).has_value());

    // A positive result replaces the answer of a call that still does its work.
    Vexa2Simulation::setResult (Call::getDeviceInfo, 1);
    // The forced 1 comes back, yet the record is filled: the default unit's id is there to read.
    EXPECT_EQ (driver->GetDeviceInfo (0, device, 156), 1);
    EXPECT_EQ (le64 (device, 20), 32768u);

    // A filter picks out single calls: here the second DSP only.
    Vexa2Simulation::setResult (Call::getDSPInfo, -1, [] (std::uint64_t, std::uint64_t dsp) { return dsp == 1; });
    EXPECT_EQ (driver->GetDSPInfo (0, 0, device, 80), 0);
    EXPECT_EQ (driver->GetDSPInfo (0, 1, device, 80), -1);

    // These two calls answer with a number instead of an error code, so the forced result is that
    // number.
    Vexa2Simulation::setResult (Call::getLatencySamples, 300);
    Vexa2Simulation::setResult (Call::getBusBandwidthPercent, 71);
    EXPECT_EQ (driver->GetLatencySamples (256, 0, 48000), 300u);
    EXPECT_EQ (driver->GetBusBandwidthPercent (1, 0), 71u);

    // Clearing works per call and brings back the normal behaviour: the parameter is stored again,
    // and a block size of 256 gives a latency of 256 samples.
    Vexa2Simulation::TestAccess::clearResult (Call::setDeviceParam);
    Vexa2Simulation::TestAccess::clearResult (Call::getLatencySamples);
    EXPECT_EQ (driver->SetDeviceParam (32768, 33, 5), 0);
    EXPECT_EQ (driver->GetLatencySamples (256, 0, 48000), 256u) << "one block of latency";
}

TEST_F (Vexa2SimulationTest, OpeningCountsKindsAndFails)
{
    // SetUp() has already opened one driver with false as the last argument, which gives the count
    // of 1 and the kind checked here.
    EXPECT_EQ (openResult, 0);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getOpenCount(), 1);
    EXPECT_FALSE (Vexa2Simulation::TestAccess::getLastOpenKind());

    auto* second = OpenVexa2Driver2 ("Korvala", 8, &openResult, true);
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (Vexa2Simulation::TestAccess::getLastOpenKind());
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 2);
    second->Release();
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 1);

    // 8 is the interface number that SetUp() opens with; any caller asking for 7 gets no driver
    // and a result of its own.
    EXPECT_EQ (OpenVexa2Driver2 ("Korvala", 7, &openResult, false), nullptr);
    EXPECT_EQ (openResult, Vexa2Driver::interfaceMismatch);

    Vexa2Simulation::TestAccess::setOpenFails (true);
    EXPECT_EQ (OpenVexa2Driver2 ("Korvala", 8, &openResult, false), nullptr);
    EXPECT_LT (openResult, 0);
    // Switched off again so that the next failed open can only come from the scenario file.
    Vexa2Simulation::TestAccess::setOpenFails (false);

    ASSERT_TRUE (Paths::getSimulationScenarioFile().replaceWithText (R"({ "driverAvailable": false })"));
    EXPECT_EQ (OpenVexa2Driver2 ("Korvala", 8, &openResult, false), nullptr);
    // Five opens were tried, counting the one in SetUp(), but only the two that returned a driver
    // are counted.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getOpenCount(), 2);
}

TEST_F (Vexa2SimulationTest, UnitsFollowTheScenarioFile)
{
    const auto file = Paths::getSimulationScenarioFile();
    // Builds a scenario file with the default unit and a second one. The argument is pasted as
    // text into the status list, so the spacing can be changed without changing a value. Live
    // meters are off, so status words read as stored.
    const auto scenario = [] (const char* status)
    {
        return juce::String (R"({ "units": [ { "hardwareId": 32768 }, { "hardwareId": 45000, "liveMeters": false,
                                                "status": [ )")
               + status + " ] } ] }";
    };

    // Set before the file exists, to show that unit 32768 is carried over when the file lists it
    // again.
    ASSERT_EQ (driver->SetDeviceParam (32768, 20, 3), 0);
    ASSERT_TRUE (file.replaceWithText (scenario ("7")));
    EXPECT_EQ (deviceCount(), 2u) << "the file plugs a second unit";
    EXPECT_EQ (Vexa2Simulation::TestAccess::getStatusWord (45000, 0), 7u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceParam (32768, 20), 3u) << "the unit that stayed keeps its state";

    // A front-panel change survives a file edit that leaves the unit's status alone, but not one that sets it.
    ASSERT_TRUE (Vexa2Simulation::TestAccess::setStatusWord (45000, 0, 9));
    // Only spaces are added: the file's text and length change, but the status list is still 7.
    // The 9 set by hand therefore stays.
    ASSERT_TRUE (file.replaceWithText (scenario ("7 ") + " "));
    EXPECT_EQ (Vexa2Simulation::TestAccess::getStatusWord (45000, 0), 9u);
    // The list now differs from the 7 read before, so the file wins over the 9.
    ASSERT_TRUE (file.replaceWithText (scenario ("8")));
    EXPECT_EQ (Vexa2Simulation::TestAccess::getStatusWord (45000, 0), 8u);

    // An empty list is taken literally and removes the default unit too.
    ASSERT_TRUE (file.replaceWithText (R"({ "units": [] })"));
    EXPECT_EQ (deviceCount(), 0u);
}
