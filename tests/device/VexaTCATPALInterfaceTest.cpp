/*
 * Checks how the layer opens, fails to open, follows buses and units, and goes away, by the
 * messages, alerts and answers that result. Some tests build the root themselves, because openRoot
 * already expects success and three messages, which it then clears. Where the followed bus has a
 * master unit, takeMessages can collect the messages; where it has none, or no bus is followed
 * yet, receive counts them and leaves them in place for the comparison. The simulation's observer
 * count shows whether a root still listens to it.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "VexaTCATPALTestRoot.h"

#include <thread>

using namespace tcat::dice;

namespace
{
// An alert is this text, an error paragraph where there is one to report, and the closing text.
const juce::String opening ("There was a problem initializing the audio driver.\n"
                            "Some audio configuration settings may be unavailable.");
const juce::String closing ("\n\nCheck the driver configuration or device connections.");

struct FailureCase
{
    const char* label;
    creation_failure failure;
    // Handed to the simulation as the text of the failure, while alert is the whole text the user
    // must see.
    std::string message;
    juce::String alert;
};

void PrintTo (const FailureCase& c, std::ostream* out)
{
    *out << c.label;
}

class VexaTCATPALOpenFailure : public VexaTCATPALTest, public ::testing::WithParamInterface<FailureCase>
{
};
} // namespace

TEST_P (VexaTCATPALOpenFailure, ShowsOneAlertAndRunsOnWithoutTheLayer)
{
    const auto& c = GetParam();
    // A non-zero counter, so that the neutral 0 below differs from what the driver holds and a
    // clear that got through would show.
    simulation::get().set_error_counters (firstBus(), { 0, 9, 0, 0, 0 });
    simulation::get().set_creation_failure (c.failure, c.message);

    VexaTCATPALTestRoot failed;
    EXPECT_FALSE (failed.Open());

    ASSERT_EQ (testAccess (*prompts).getRecords().size(), 1u);
    const auto& alert = testAccess (*prompts).getRecords().front();
    EXPECT_EQ (alert.icon, PromptService::Icon::warning);
    EXPECT_EQ (alert.title, "Korvala");
    EXPECT_EQ (alert.buttons, juce::StringArray ("OK"));
    EXPECT_EQ (alert.message, c.alert);

    // Without the layer every answer is neutral.
    auto& bus = failed.theBus();
    EXPECT_EQ (bus.GetDeviceNickname (simulation::default_device().guid), "");
    EXPECT_FALSE (bus.HasDevices());
    EXPECT_EQ (bus.GetErrorCounter (1), 0);
    bus.ClearErrorCounters();
    EXPECT_EQ (simulation::get().error_counters (firstBus())[1], 9u);
    EXPECT_EQ (simulation::get().observer_count(), 0);
}

// The error paragraph gains a full stop after the simulation's text, except with the wrong
// version, where a second line names the version needed. A foreign error shows no paragraph, so
// bad_alloc stays out of the alert. The labels become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Failures, VexaTCATPALOpenFailure,
    ::testing::Values (FailureCase { "wrongDriverVersion", creation_failure::driver_version,
                                     "Installed driver version is 3.5.9",
                                     opening
                                         + "\n\nError: Installed driver version is 3.5.9\n"
                                           "This application requires audio driver version 4.1.2."
                                         + closing },
                       FailureCase { "diceError", creation_failure::dice_error,
                                     "The driver service could not be opened",
                                     opening + "\n\nError: The driver service could not be opened." + closing },
                       FailureCase { "firstScanError", creation_failure::first_scan_error, "Bus reset while scanning",
                                     opening + "\n\nError: Bus reset while scanning." + closing },
                       FailureCase { "foreignError", creation_failure::foreign_error, "bad_alloc", opening + closing }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (VexaTCATPALTest, OpensWithoutAlertWhenTheDriverServiceIsMissingAndMountsWhenItComes)
{
    simulation::get().set_service_present (false);
    root = std::make_unique<VexaTCATPALTestRoot>();
    EXPECT_TRUE (root->Open());
    EXPECT_TRUE (testAccess (*prompts).getRecords().empty());

    // Open returns true before the service exists, so the absence of messages is watched for a
    // while and not judged at once.
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_TRUE (root->messages.isEmpty());
    EXPECT_EQ (root->theBus().GetDeviceNickname (simulation::default_device().guid), "");
    EXPECT_EQ (root->theBus().GetErrorCounter (1), 0);

    simulation::get().set_service_present (true);
    // A bus may not be followed yet here, and takeMessages needs one with a master for its marker.
    ASSERT_TRUE (root->receive (3));
    EXPECT_EQ (root->messages,
               juce::StringArray ("TCATPALBus-mount", "TCATPALDevice-mount", "TCATPALDevice-update_locked"));
    EXPECT_EQ (root->theBus().GetDeviceNickname (simulation::default_device().guid), "Talvern");
}

TEST_F (VexaTCATPALTest, OpeningMountsTheFirstBusAndItsMaster)
{
    root = std::make_unique<VexaTCATPALTestRoot>();
    ASSERT_TRUE (root->Open());
    // The observer count of 1 and the single set of mount messages show that this call does not
    // attach a second time.
    EXPECT_TRUE (root->Open());
    EXPECT_EQ (simulation::get().observer_count(), 1) << "a second Open keeps the open system";
    ASSERT_TRUE (root->receive (3));

    // The system's own message stays with the bus; unit messages come through the bus, after the bus's own.
    EXPECT_EQ (root->messages,
               juce::StringArray ("TCATPALBus-mount", "TCATPALDevice-mount", "TCATPALDevice-update_locked"));
    EXPECT_TRUE (root->theBus().HasDevices());
    EXPECT_EQ (root->theBus().GetClockCode(), simulation::default_device().clock);
    EXPECT_TRUE (testAccess (*prompts).getRecords().empty());
}

TEST_F (VexaTCATPALTest, FollowsUnitsAndTheMasterAsTheyChange)
{
    auto& r = openRoot();
    const auto talvern = simulation::default_device();

    // A second unit arrives and takes the master role at another clock.
    auto plain = talvern;
    plain.master = false;
    // plain is the same unit without the master role, so the list, the master and the clock change
    // in one step, and the bus announces these before the unit listener moves.
    simulation::get().set_devices (firstBus(), { plain, unit (0x0001F2FFFE000002ull, "Second", true, 2) });
    EXPECT_EQ (r.takeMessages(),
               juce::StringArray ("TCATPALBus-update_devicelist", "TCATPALBus-update_master", "TCATPALBus-update_clock",
                                  "TCATPALDevice-unmount", "TCATPALDevice-mount", "TCATPALDevice-update_locked"));
    EXPECT_EQ (r.theBus().GetDeviceNickname (0x0001F2FFFE000002ull), "Second");

    // The master leaves: its listener is unmounted and no unit is followed any more.
    simulation::get().set_devices (firstBus(), { plain });
    // With no master left, takeMessages would report a failure, so the four messages are counted;
    // receive also waits a little for a mount that must not come.
    ASSERT_TRUE (r.receive (4));
    EXPECT_EQ (r.messages, juce::StringArray ("TCATPALBus-update_devicelist", "TCATPALBus-update_master",
                                              "TCATPALBus-update_clock", "TCATPALDevice-unmount"));
    EXPECT_EQ (r.theBus().GetDeviceNickname (0x0001F2FFFE000002ull), "");
}

TEST_F (VexaTCATPALTest, AttachesToOneBusAtATime)
{
    auto& r = openRoot();
    const auto oldBus = firstBus();
    const auto newBus = simulation::get().add_bus ({ unit (0x77, "Rack", true, 4) });

    // The newest bus comes first in the system's list, so the bus listener moves there, and its unit listener
    // with it.
    ASSERT_TRUE (r.receive (5));
    EXPECT_EQ (r.messages, juce::StringArray ("TCATPALBus-unmount", "TCATPALBus-mount", "TCATPALDevice-unmount",
                                              "TCATPALDevice-mount", "TCATPALDevice-update_locked"));
    EXPECT_EQ (r.theBus().GetDeviceNickname (0x77), "Rack");
    EXPECT_EQ (r.theBus().GetDeviceNickname (simulation::default_device().guid), "");
    EXPECT_EQ (r.theBus().GetClockCode(), 4);
    // receive does not forget what it has seen, unlike takeMessages, so the list is emptied by
    // hand before the next count.
    r.messages.clear();

    // Another bus-list change that leaves the first bus first changes nothing; notices come once.
    simulation::get().remove_bus (oldBus);
    simulation::get().notify_bus (newBus, bus_event::sync);
    simulation::get().notify_bus (oldBus, bus_event::op_mode);
    ASSERT_TRUE (r.receive (1));
    EXPECT_EQ (r.messages, juce::StringArray ("TCATPALBus-update_sync"));
}

TEST_F (VexaTCATPALTest, LosingTheBusUnmountsAndEmptiesTheLists)
{
    auto& r = openRoot();
    simulation::get().remove_all_buses();

    ASSERT_TRUE (r.receive (2));
    EXPECT_EQ (r.messages, juce::StringArray ("TCATPALBus-unmount", "TCATPALDevice-unmount"));
    EXPECT_FALSE (r.theBus().HasDevices());
    EXPECT_FALSE (r.theBus().IsRateReadOnly());
    EXPECT_EQ (r.theBus().GetDeviceNickname (simulation::default_device().guid), "");
}

TEST_F (VexaTCATPALTest, ShutsDownCleanlyWhileTheNotificationThreadIsBusy)
{
    openRoot();
    const auto bus = firstBus();
    const auto guid = simulation::default_device().guid;

    // A burst of notices, far more than the message thread handles before the root goes.
    std::thread noise (
        [&]
        {
            // A round brings up to three messages, two for the sync names and one for the lock, so
            // 5000 rounds can make 15000, while the root is dropped soon after 200.
            for (int i = 0; i < 5000; ++i)
            {
                simulation::get().notify_bus (bus, bus_event::sync_names);
                simulation::get().notify_device (bus, guid, device_event::locked);
            }
        });

    // Go while notices are still being delivered and their messages wait in the queue.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return root->messages.size() > 200; }));
    root.reset();
    EXPECT_EQ (simulation::get().observer_count(), 0);
    // Joined only after the root is gone, so that notices can go on through its destruction; the
    // pump that follows then delivers what is still queued, which must not touch the destroyed
    // root.
    noise.join();
    pumpPendingMessages();

    // Going before the first messages were delivered is just as clean.
    root = std::make_unique<VexaTCATPALTestRoot>();
    // No receive here: the mount messages are still undelivered when the root goes.
    ASSERT_TRUE (root->Open());
    root.reset();
    pumpPendingMessages();
    EXPECT_EQ (simulation::get().observer_count(), 0);
}
