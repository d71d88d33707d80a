/*
 * Checks that the settings follow the key/value store and that the bandwidth figure follows the
 * simulated driver's clients and the headroom setting. The two helpers reach the store directly,
 * so getters and setters are tested against stored values and not merely against each other. Both
 * tests leave values behind as they go, so the order within a test counts: a default can be
 * checked only before the first write to its name.
 */
#include "tests/device/DeviceTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "device/CVexa2Info.h"
#include "device/Vexa2Settings.h"

#include "platform/osdata/OsDataStore.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
// A failed read gives nullopt, which keeps a missing value apart from a stored 0.
std::optional<std::uint32_t> stored (const char* name)
{
    std::uint32_t value = 0;
    return QX::OsDataGetVal (Vexa2Settings::keyPath, name, &value, 0) == 0 ? std::optional (value) : std::nullopt;
}

void store (const char* name, std::uint32_t value)
{
    ASSERT_EQ (QX::OsDataSetVal (Vexa2Settings::keyPath, name, value, 0), 0);
}
} // namespace

class Vexa2SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Vexa2Simulation::reset(); }

    TempHome temp;
};

TEST_F (Vexa2SettingsTest, FlagsDefaultToTrueAndFollowTheStore)
{
    // A null setter marks a flag that is only read here; the loop then skips the write half for
    // it.
    const struct
    {
        const char* name;
        bool (*get)();
        std::int32_t (*set) (bool);
    } flags[] = {
        { "StrictVSTBlockSize", Vexa2Settings::GetStrictVSTBlockSize, nullptr },
        { "ChainingEnabled", Vexa2Settings::GetChainingEnabled, Vexa2Settings::SetChainingEnabled },
        { "UseSystemThread", Vexa2Settings::GetUseSystemThread, Vexa2Settings::SetUseSystemThread },
        { "AssumeMaxLoad", Vexa2Settings::GetAssumeMaxLoad, Vexa2Settings::SetAssumeMaxLoad },
    };

    for (const auto& flag : flags)
    {
        EXPECT_TRUE (flag.get()) << flag.name << " is true while missing";

        store (flag.name, 0);
        EXPECT_FALSE (flag.get()) << flag.name;
        store (flag.name, 7);
        EXPECT_TRUE (flag.get()) << flag.name << ": any non-zero value is true";

        if (flag.set != nullptr)
        {
            EXPECT_EQ (flag.set (false), 0) << flag.name;
            EXPECT_EQ (stored (flag.name), 0u) << flag.name;
            EXPECT_FALSE (flag.get()) << flag.name;
            EXPECT_EQ (flag.set (true), 0) << flag.name;
            EXPECT_EQ (stored (flag.name), 1u) << flag.name;
        }
    }

    EXPECT_EQ (Vexa2Settings::GetBandwidthPercentHeadroom(), 526u);
    store ("BandwidthPercentHeadroom", 300);
    EXPECT_EQ (Vexa2Settings::GetBandwidthPercentHeadroom(), 300u);
}

TEST_F (Vexa2SettingsTest, RequiredBandwidth)
{
    const struct
    {
        std::uint32_t rate, blockSize, bandwidth;
    } cases[] = { { 44100, 512, 1151288 }, { 48000, 256, 1261197 }, { 96000, 64, 2618616 }, { 192000, 32, 5493600 } };

    const auto info = CVexa2Info::Acquire (false);

    for (const auto& c : cases)
    {
        // The scenario changes while info stays acquired, so each figure must come from the
        // clients as they are at the call. With 192000 Hz and 32 samples, 3600000 plus 526
        // thousandths of it gives 5493600.
        SimulationScenarioSource::modify (
            [&] (SimulationScenario& scenario) {
                scenario.clients = { { c.rate, c.blockSize, 0 }, { c.rate, c.blockSize, 0 } };
            });
        EXPECT_EQ (testAccess (*info).GetRequiredBandwidth (0), c.bandwidth)
            << c.rate << " Hz, " << c.blockSize << " samples";
        EXPECT_EQ (testAccess (*info).GetRequiredBandwidth (c.rate), c.bandwidth) << c.rate << " Hz given";
    }

    // A large headroom at a high rate needs more than 32 bits on the way: 1776000 + 1824000 + 100 x both.
    store ("BandwidthPercentHeadroom", 100000);
    EXPECT_EQ (testAccess (*info).GetRequiredBandwidth (0), 363600000u);
    info->Release();

    // Without a driver the neutral rate and block size apply.
    Vexa2Simulation::TestAccess::setOpenFails (true);
    // The 100000 stored above is still in place, so the default 526 is put back; the result then
    // equals the 44100 Hz, 512 sample case.
    store ("BandwidthPercentHeadroom", 526);
    const auto neutral = CVexa2Info::Acquire (false);
    EXPECT_EQ (testAccess (*neutral).GetRequiredBandwidth (0), 1151288u);
    neutral->Release();
}
