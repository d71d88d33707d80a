/*
 * Checks how the driver's bandwidth records become a list for one bus, and then the three shares
 * of a meter. The fixture writes four records and holds one handle. A list is filled from the
 * handle when constructed, while a meter is given its bus and entry first and takes its figures in
 * DeviceUpdate. Client states matter only to the meter, where they decide the source of the first
 * share.
 */
#include "tests/device/DeviceTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "device/CVexa2Info.h"
#include "device/Vexa2BusBandwidthList.h"
#include "device/Vexa2BusBandwidthMeterData.h"

#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
// For a member these are the shares of counter C, of counter D and of the free bandwidth in its
// capacity, in whole percent.
struct Shares
{
    std::int32_t first, second, third;
    bool operator== (const Shares& o) const { return first == o.first && second == o.second && third == o.third; }
};

// Google Test finds this operator by argument lookup and uses it to print readable shares when a
// comparison fails.
std::ostream& operator<< (std::ostream& stream, const Shares& s)
{
    return stream << "(" << s.first << ", " << s.second << ", " << s.third << ")";
}

Shares sharesOf (const Vexa2BusBandwidthMeterData& meter)
{
    return { testAccess (meter).GetFirstPercent(), testAccess (meter).GetSecondPercent(),
             testAccess (meter).GetThirdPercent() };
}
} // namespace

/** Bus 1 has three members: 2 units of capacity with 10 % in B, 25 % in C and 5 % in D (65 % free); one without
    capacity; and one whose counters B and C exceed its capacity. Bus 2 has one member between them. */
class Vexa2BusBandwidthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa2Simulation::reset();
        SimulationScenarioSource::modify (
            [] (SimulationScenario& scenario)
            {
                // Differs from the first shares worked out from the records, 25 and 20, so a test
                // can tell which source was used.
                scenario.bandwidthPercent = 44;
                // Each row holds the bus, the capacity and the counters A to D.
                scenario.bandwidthRecords = { { 1, 196480, { 7, 19648, 49120, 9824 } },
                                              { 2, 98240, { 1, 1, 1, 1 } },
                                              { 1, 0, { 1, 2, 3, 4 } },
                                              { 1, 98240, { 0, 90000, 10000, 0 } } };
            });
        info = CVexa2Info::Acquire (false);
    }

    void TearDown() override { info->Release(); }

    // Replaces all clients with one for each state given. State 0 is a running client; an empty
    // list leaves none.
    void setClientStates (std::vector<std::uint32_t> states)
    {
        SimulationScenarioSource::modify (
            [&] (SimulationScenario& scenario)
            {
                scenario.clients.clear();

                for (auto state : states)
                    scenario.clients.push_back ({ 48000, 256, state });
            });
    }

    TempHome temp;
    CVexa2Info* info = nullptr;
};

TEST_F (Vexa2BusBandwidthTest, ListHoldsTheBusTotalAndItsMembers)
{
    const Vexa2BusBandwidthList list (1, info);

    ASSERT_EQ (list.GetMemberCount(), 3);
    EXPECT_EQ (testAccess (list).GetCapacity (-1), 196480u + 98240u);
    EXPECT_EQ (testAccess (list).GetCounterA (-1), 8u);
    EXPECT_EQ (testAccess (list).GetCounterB (-1), 19648u + 2 + 90000);
    EXPECT_EQ (testAccess (list).GetCounterC (-1), 49120u + 3 + 10000);
    EXPECT_EQ (testAccess (list).GetCounterD (-1), 9824u + 4);
    EXPECT_EQ (list.GetEntry (-1).busId, 0) << "the total belongs to no bus";

    EXPECT_EQ (testAccess (list).GetCapacity (0), 196480u);
    EXPECT_EQ (testAccess (list).GetCounterC (2), 10000u);
    EXPECT_EQ (list.GetEntry (1).counterD, 4u);

    for (int outside : { 3, 4, -2 })
    {
        EXPECT_EQ (testAccess (list).GetCapacity (outside), 0u) << outside;
        EXPECT_EQ (list.GetEntry (outside).capacity, 0u) << outside;
    }

    // Counter D is not subtracted: 196480 - 19648 - 49120 = 127712, which is 65 % of the capacity.
    EXPECT_EQ (Vexa2BusBandwidthList::GetFreeBandwidth (list.GetEntry (0)), 196480u - 19648 - 49120);
    // B and C add up to 100000 against a capacity of 98240. The result stops at 0 instead of
    // wrapping round as an unsigned number.
    EXPECT_EQ (Vexa2BusBandwidthList::GetFreeBandwidth (list.GetEntry (2)), 0u);
    EXPECT_EQ (Vexa2BusBandwidthList::GetFreeBandwidth (list.GetEntry (1)), 0u) << "counters above the capacity";

    EXPECT_EQ (testAccess (list).GetFreePercentText(), "65%, 0%, 0%");
    EXPECT_EQ (testAccess (list).GetCounterDPercentText(), "5%, 0%, 0%");
    // Counted in units of 98240, so 196480 reads as 2.
    EXPECT_EQ (testAccess (list).GetCapacityText(), "2, 0, 1");

    EXPECT_EQ (Vexa2BusBandwidthList (7, info).GetMemberCount(), 0);
    const Vexa2BusBandwidthList unread (1, nullptr);
    EXPECT_EQ (unread.GetMemberCount(), 0);
    EXPECT_EQ (testAccess (unread).GetCapacity (-1), 0u);
}

TEST_F (Vexa2BusBandwidthTest, MeterSharesOfAnEntry)
{
    // Shares are cut, not rounded: for the total, 125947 of 294720 is 42.7 % and gives 42.
    const struct
    {
        std::int32_t bus, entry;
        Shares shares;
        const char* what;
    } cases[] = {
        { 1, 0, { 25, 5, 65 }, "member 0" },
        // Total: C 59123 and D 9828 of 294720, free 294720 - 109650 - 59123 = 125947.
        { 1, -1, { 20, 3, 42 }, "the bus total" },
        { 1, 1, { 0, 0, 0 }, "a member without capacity" },
        { 1, 3, { 0, 0, 0 }, "an index equal to the member count" },
        { 7, -1, { 0, 0, 0 }, "a bus without members" },
    };

    // One running client is enough to keep the first share taken from the records.
    setClientStates ({ 0, 1 });

    for (const auto& c : cases)
    {
        Vexa2BusBandwidthMeterData meter (c.bus, c.entry);
        // 1 means that a handle was given, not that data was found: the bus without members
        // returns it too.
        EXPECT_EQ (meter.DeviceUpdate (info), 1) << c.what;
        EXPECT_EQ (sharesOf (meter), c.shares) << c.what;
    }

    Vexa2BusBandwidthMeterData meter (1, 0);
    EXPECT_EQ (meter.DeviceUpdate (nullptr), 0);
    EXPECT_EQ (sharesOf (meter), (Shares { 0, 0, 0 }));
}

TEST_F (Vexa2BusBandwidthTest, DriverFigureReplacesTheFirstShareWhileNoClientRuns)
{
    // The same meter goes through all the client changes, so each update must work out its shares
    // anew.
    Vexa2BusBandwidthMeterData meter (1, 0);

    setClientStates ({ 1, 2 });
    meter.DeviceUpdate (info);
    EXPECT_EQ (sharesOf (meter), (Shares { 44, 5, 65 }));

    setClientStates ({});
    meter.DeviceUpdate (info);
    EXPECT_EQ (sharesOf (meter), (Shares { 44, 5, 65 })) << "no clients at all";

    // A client record that cannot be read does not count.
    setClientStates ({ 0, 2 });
    Vexa2Simulation::setResult (Vexa2Simulation::Call::getClientInfo, -1,
                                [] (std::uint64_t index, std::uint64_t) { return index == 0; });
    meter.DeviceUpdate (info);
    // The running client is the unreadable one and the other is in state 2, so the driver's 44 is
    // used.
    EXPECT_EQ (sharesOf (meter), (Shares { 44, 5, 65 }));
    Vexa2Simulation::TestAccess::clearResult (Vexa2Simulation::Call::getClientInfo);

    // The states are unchanged; being able to read the first client again is what brings back 25.
    meter.DeviceUpdate (info);
    EXPECT_EQ (sharesOf (meter), (Shares { 25, 5, 65 }));

    // A bus without members shows nothing, whatever the clients do.
    setClientStates ({ 1 });
    Vexa2BusBandwidthMeterData empty (7, -1);
    empty.DeviceUpdate (info);
    EXPECT_EQ (sharesOf (empty), (Shares { 0, 0, 0 }));
}
