/*
 * Drives the bus and unit listeners with notices and changed units from the simulation, and checks
 * the messages that reach the root and the values the bus then answers. A test usually opens the
 * root, which also clears the mounting messages, changes the simulation, and then calls
 * takeMessages, whose marker shows that everything fired earlier has arrived. The simulation is
 * also read directly, to tell what was written to the units from what the bus merely remembers.
 * Devices set before openRoot are part of the first mount, while those set afterwards produce
 * change messages.
 */
#include "VexaTCATPALTestRoot.h"

using namespace tcat::dice;

namespace
{
// Plain strings: parameters outlive the JUCE leak detector, which would report JUCE objects among them.
struct BusNoticeCase
{
    bus_event event;
    // In the order of arrival; an empty list means that the notice must produce no message.
    std::vector<const char*> messages;
};

// googletest finds this by argument type and shows the case by its messages in a failure, rather
// than by a dump of its bytes.
void PrintTo (const BusNoticeCase& c, std::ostream* out)
{
    for (const auto* message : c.messages)
        *out << message << " ";
}

class VexaTCATPALBusNotice : public VexaTCATPALTest, public ::testing::WithParamInterface<BusNoticeCase>
{
};

struct DeviceNoticeCase
{
    device_event event;
    const char* message;
};

void PrintTo (const DeviceNoticeCase& c, std::ostream* out)
{
    *out << c.message;
}

class VexaTCATPALDeviceNotice : public VexaTCATPALTest, public ::testing::WithParamInterface<DeviceNoticeCase>
{
};
} // namespace

TEST_P (VexaTCATPALBusNotice, ReachesTheRootAsItsMessages)
{
    auto& r = openRoot();
    simulation::get().notify_bus (firstBus(), GetParam().event);
    juce::StringArray expected;

    for (const auto* message : GetParam().messages)
        expected.add (message);

    // The marker is what makes an empty expectation, as for buslist, a real check: nothing came
    // before it, not merely nothing yet.
    EXPECT_EQ (r.takeMessages(), expected);
}

// A caps or names notice may bring a second message for the value itself, and the order is part of
// the check. A master notice mounts the unit listener anew, so the unmount precedes the mount and
// the lock message follows it.
INSTANTIATE_TEST_SUITE_P (
    Notices, VexaTCATPALBusNotice,
    ::testing::Values (
        BusNoticeCase { bus_event::rate_readonly, { "TCATPALBus-update_rate_readonly" } },
        BusNoticeCase { bus_event::sync_readonly, { "TCATPALBus-update_sync_readonly" } },
        BusNoticeCase { bus_event::master_readonly, { "TCATPALBus-update_master_readonly" } },
        BusNoticeCase { bus_event::op_mode_readonly, { "TCATPALBus-update_op_mode_readonly" } },
        BusNoticeCase { bus_event::io_size_readonly, { "TCATPALBus-update_io_size_readonly" } },
        BusNoticeCase { bus_event::nickname_readonly, { "TCATPALBus-update_nickname_readonly" } },
        BusNoticeCase { bus_event::clock, { "TCATPALBus-update_clock" } },
        BusNoticeCase { bus_event::clock_caps, { "TCATPALBus-update_clock_caps", "TCATPALBus-update_clock" } },
        BusNoticeCase { bus_event::sync, { "TCATPALBus-update_sync" } },
        BusNoticeCase { bus_event::sync_names, { "TCATPALBus-update_sync_names", "TCATPALBus-update_sync" } },
        BusNoticeCase { bus_event::sync_caps, { "TCATPALBus-update_sync_caps" } },
        BusNoticeCase { bus_event::devicelist, { "TCATPALBus-update_devicelist" } },
        BusNoticeCase { bus_event::buslist, {} },
        BusNoticeCase { bus_event::master,
                        { "TCATPALBus-update_master", "TCATPALDevice-unmount", "TCATPALDevice-mount",
                          "TCATPALDevice-update_locked" } },
        BusNoticeCase { bus_event::op_mode, { "TCATPALBus-update_op_mode" } }));

TEST_P (VexaTCATPALDeviceNotice, ReachesTheRootThroughTheBus)
{
    auto& r = openRoot();
    ASSERT_TRUE (simulation::get().notify_device (firstBus(), simulation::default_device().guid, GetParam().event));
    EXPECT_EQ (r.takeMessages(), juce::StringArray (GetParam().message));
}

// device_event::user is left out because takeMessages fires it as its own marker and removes its
// message from the answer.
INSTANTIATE_TEST_SUITE_P (
    Notices, VexaTCATPALDeviceNotice,
    ::testing::Values (DeviceNoticeCase { device_event::nickname, "TCATPALDevice-update_nickname" },
                       DeviceNoticeCase { device_event::idx, "TCATPALDevice-update_idx" },
                       DeviceNoticeCase { device_event::state, "TCATPALDevice-update_state" },
                       DeviceNoticeCase { device_event::clock, "TCATPALDevice-update_clock" },
                       DeviceNoticeCase { device_event::rx, "TCATPALDevice-update_rx" },
                       DeviceNoticeCase { device_event::tx, "TCATPALDevice-update_tx" },
                       DeviceNoticeCase { device_event::rx_locked, "TCATPALDevice-update_rx_locked" },
                       DeviceNoticeCase { device_event::tx_locked, "TCATPALDevice-update_tx_locked" },
                       DeviceNoticeCase { device_event::locked, "TCATPALDevice-update_locked" },
                       DeviceNoticeCase { device_event::firmware_progress, "TCATPALDevice-firmware_progress" }));

TEST_F (VexaTCATPALTest, NoticesOfUnitsOtherThanTheMasterStayInTheLayer)
{
    // The second unit is added before the root opens, so its arrival causes no message that would
    // blur the check.
    simulation::get().set_devices (firstBus(), { simulation::default_device(), unit (0x99, "Slave") });
    auto& r = openRoot();
    simulation::get().notify_device (firstBus(), 0x99, device_event::state);
    EXPECT_TRUE (r.takeMessages().isEmpty());
}

TEST_F (VexaTCATPALTest, ClockCodeIsReadBeforeTheClockMessagesGo)
{
    auto& r = openRoot();
    auto talvern = simulation::default_device();
    talvern.clock = 4;
    talvern.rate_readonly = true;
    simulation::get().set_devices (firstBus(), { talvern });

    EXPECT_EQ (r.takeMessages(), juce::StringArray ("TCATPALBus-update_clock", "TCATPALBus-update_rate_readonly"));
    EXPECT_EQ (r.theBus().GetClockCode(), 4);
    EXPECT_TRUE (r.theBus().IsRateReadOnly());

    // The clock-caps notice refreshes the code too, before either of its messages.
    talvern.clock = 3;
    simulation::get().set_devices (firstBus(), { talvern });
    r.takeMessages();
    simulation::get().notify_bus (firstBus(), bus_event::clock_caps);
    // Waits on the messages directly, because takeMessages would clear clockCodes before they
    // could be compared.
    pumpMessagesUntil ([&] { return r.messages.size() >= 2; });
    EXPECT_EQ (r.clockCodes, (std::vector<std::int32_t> { 3, 3 }));
}

TEST_F (VexaTCATPALTest, NicknamesAreReadAndWrittenByGuid)
{
    // Two units share the twin guid, so a lookup by guid has to settle for one: the first in the
    // list is both read and renamed, and the other keeps its name.
    const std::uint64_t first = 0x0001F2FFFE0000A1ull, second = 0x0001F2FFFE0000A2ull, twin = 0x0001F2FFFE0000A3ull;
    simulation::get().set_devices (firstBus(), { unit (first, "Stage Left", true), unit (second, "\xFF\xFF\xFF\xFF"),
                                                 unit (twin, "Twin One"), unit (twin, "Twin Two") });
    auto& bus = openRoot().theBus();

    EXPECT_EQ (bus.GetDeviceNickname (first), "Stage Left");
    EXPECT_EQ (bus.GetDeviceNickname (second), "") << "a field starting with four bytes 0xFF holds no name";
    EXPECT_EQ (bus.GetDeviceNickname (twin), "Twin One");
    EXPECT_EQ (bus.GetDeviceNickname (0x1234), "");

    bus.SetDeviceNickname (second, juce::String::fromUTF8 ("B\xC3\xBChne \xC3\x98st"));
    bus.SetDeviceNickname (twin, "Twin Renamed");
    // No unit has this guid; the count of four and the names below show that the write went
    // nowhere.
    bus.SetDeviceNickname (0x1234, "Nobody");

    EXPECT_EQ (bus.GetDeviceNickname (second), juce::String::fromUTF8 ("B\xC3\xBChne \xC3\x98st"));
    const auto units = simulation::get().devices (firstBus());
    ASSERT_EQ (units.size(), 4u);
    EXPECT_EQ (units[0].nickname, "Stage Left");
    EXPECT_EQ (units[1].nickname, "B\xC3\xBChne \xC3\x98st");
    EXPECT_EQ (units[2].nickname, "Twin Renamed");
    EXPECT_EQ (units[3].nickname, "Twin Two");
}

TEST_F (VexaTCATPALTest, LongNicknamesAreCutOnACharacterBoundary)
{
    auto& bus = openRoot().theBus();
    const auto guid = simulation::default_device().guid;

    // 31 two-byte characters fill 62 bytes; the 32nd would end at byte 64.
    juce::String name;
    // 40 characters of two UTF-8 bytes make 80 bytes, more than the field takes, so the write must
    // shorten the name.
    for (int i = 0; i < 40; ++i)
        name += juce::String::charToString ((juce::juce_wchar) 0xE9);

    bus.SetDeviceNickname (guid, name);
    EXPECT_EQ (bus.GetDeviceNickname (guid), name.substring (0, 31));
    EXPECT_EQ (simulation::get().devices (firstBus()).front().nickname.size(), 62u);

    // The unit's name survives a rebuild of the lists unchanged.
    simulation::get().notify_bus (firstBus(), bus_event::devicelist);
    pumpMessagesUntil ([&] { return root->messages.contains ("TCATPALBus-update_devicelist"); });
    EXPECT_EQ (bus.GetDeviceNickname (guid), name.substring (0, 31));
}

TEST_F (VexaTCATPALTest, NicknamesThatAreNoUtf8ReadOneCharacterPerByte)
{
    // 0xE9 opens a three-byte UTF-8 sequence, yet the text ends there, so the field is invalid as
    // UTF-8 and the byte is taken as the character U+00E9.
    simulation::get().set_devices (firstBus(), { unit (0x42, "Caf\xE9", true) });
    auto& bus = openRoot().theBus();
    EXPECT_EQ (bus.GetDeviceNickname (0x42), juce::String::fromUTF8 ("Caf\xC3\xA9"));
}

TEST_F (VexaTCATPALTest, NicknamesFollowUnitsRenamedOnTheBus)
{
    auto& r = openRoot();
    auto talvern = simulation::default_device();
    talvern.nickname = "Control Room";
    simulation::get().set_devices (firstBus(), { talvern });

    EXPECT_EQ (r.takeMessages(), juce::StringArray ("TCATPALBus-update_devicelist", "TCATPALDevice-update_nickname"));
    EXPECT_EQ (r.theBus().GetDeviceNickname (talvern.guid), "Control Room");
}

TEST_F (VexaTCATPALTest, ErrorCountersAreReadAndCleared)
{
    simulation::get().set_error_counters (firstBus(), { 3, 17, 5, 0xFFFFFFFFu, 1 });
    auto& bus = openRoot().theBus();

    EXPECT_EQ (bus.GetErrorCounter (1), 17);
    // The 32 bits 0xFFFFFFFF come back as a signed value, hence -1; the indexes 5 and -1 lie
    // outside the five counters and answer 0.
    EXPECT_EQ (bus.GetErrorCounter (3), -1);
    EXPECT_EQ (bus.GetErrorCounter (5), 0);
    EXPECT_EQ (bus.GetErrorCounter (-1), 0);

    bus.ClearErrorCounters();
    EXPECT_EQ (simulation::get().error_counters (firstBus()), (error_counters_t {}));
    EXPECT_EQ (bus.GetErrorCounter (1), 0);

    // Without units the driver is not asked.
    simulation::get().set_error_counters (firstBus(), { 0, 8, 0, 0, 0 });
    simulation::get().set_devices (firstBus(), {});
    // The bus learns of the empty list only as messages are pumped, so the calls below must wait
    // until it has no units; then neither the read nor the clear reaches the 8 in the driver.
    pumpMessagesUntil ([&] { return ! bus.HasDevices(); });
    EXPECT_EQ (bus.GetErrorCounter (1), 0);
    bus.ClearErrorCounters();
    EXPECT_EQ (simulation::get().error_counters (firstBus())[1], 8u);
}

TEST_F (VexaTCATPALTest, DriverFailuresAreCaughtAndTheKeptValuesAnswer)
{
    simulation::get().set_error_counters (firstBus(), { 0, 6, 0, 0, 0 });
    auto& bus = openRoot().theBus();
    const auto guid = simulation::default_device().guid;
    // This successful read leaves 6 as the kept value, which is returned below although the driver
    // holds 11 by then.
    ASSERT_EQ (bus.GetErrorCounter (1), 6);

    simulation::get().set_error_counters (firstBus(), { 0, 11, 0, 0, 0 });
    simulation::get().set_driver_calls_fail (true);

    EXPECT_EQ (bus.GetErrorCounter (1), 6);
    EXPECT_NO_THROW (bus.SetDeviceNickname (guid, "Refused"));
    EXPECT_EQ (simulation::get().devices (firstBus()).front().nickname, "Talvern");

    EXPECT_NO_THROW (bus.ClearErrorCounters());
    // The kept counters drop to 0 even though the driver refused the clear and still holds 11.
    EXPECT_EQ (bus.GetErrorCounter (1), 0);
    EXPECT_EQ (simulation::get().error_counters (firstBus())[1], 11u);
}
