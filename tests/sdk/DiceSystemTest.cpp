/*
 * Drives system_impl, its buses and its devices against a simulated driver and checks what
 * listeners hear. The simulation is one shared object, so the fixture resets it before and after
 * each test. What a test sets up before open() is found by the first scan; what it changes
 * afterwards arrives as notices on another thread. Tests therefore pump messages until the
 * listener or the system shows the expected state, and only then compare.
 */
#include "sdk/tcat/host/pal/exception.h"
#include "sdk/tcat/host/pal/lock.h"
#include "sdk/tcat/host/pal/system_impl.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tcat::dice;

namespace
{
/** Records the notices it hears, with the thread they came on. */
class RecordingBusListener : public bus_listener
{
public:
    // Detaches while the members still exist, so that no later notice records into a destroyed
    // object. The lock spans both the check and the detach, making them one step for any other
    // holder. After an unmount there is no bus left and nothing to do.
    ~RecordingBusListener() override
    {
        const lock::scoped held;

        if (auto bus = attached_bus())
            bus->detach (*this);
    }

    void mount (const reference<bus_impl>& bus) override
    {
        bus_listener::mount (bus);
        record ("mount");
    }

    // The base class goes first, so once a test sees "unmount" recorded, attached_bus() is already
    // null.
    void unmount() override
    {
        bus_listener::unmount();
        record ("unmount");
    }

    void update_devicelist() override { record ("devicelist"); }
    void update_master() override { record ("master"); }
    void update_clock() override { record ("clock"); }
    void update_rate_readonly() override { record ("rate_readonly"); }
    void update_buslist() override { record ("buslist"); }
    void update_sync() override { record ("sync"); }

    // Answers a copy taken under the mutex, since the notification thread may be appending
    // meanwhile.
    std::vector<std::string> events() const
    {
        const std::lock_guard<std::mutex> held (mutex);
        return recorded;
    }

    std::thread::id lastThread() const
    {
        const std::lock_guard<std::mutex> held (mutex);
        return thread;
    }

    // Waits for a total that includes "mount": after attaching, heard (5) waits for four further
    // notices. More events than asked for also satisfy it, so tests compare the list itself
    // afterwards.
    bool heard (size_t count) const
    {
        return pumpMessagesUntil ([&] { return events().size() >= count; });
    }

private:
    // Stores the event and its thread under one lock, so that lastThread() belongs to the newest
    // event.
    void record (const std::string& event)
    {
        const std::lock_guard<std::mutex> held (mutex);
        recorded.push_back (event);
        thread = std::this_thread::get_id();
    }

    mutable std::mutex mutex;
    std::vector<std::string> recorded;
    std::thread::id thread;
};

// Counts notices in atomics, as the test thread polls them while notices arrive. It does not
// detach itself when destroyed, so a test must detach it, or have it unmounted, before it goes out
// of scope.
class RecordingDeviceListener : public device_listener
{
public:
    void mount (const reference<device>& d) override
    {
        device_listener::mount (d);
        ++mounts;
    }

    void unmount() override
    {
        // Runs before the count rises, so a test that sees the count can rely on attached_device()
        // being null.
        device_listener::unmount();
        ++unmounts;
    }

    void update_nickname() override { ++nicknames; }

    std::atomic<int> mounts { 0 }, unmounts { 0 }, nicknames { 0 };
};

simulated_device unit (std::uint64_t guid, const std::string& name, bool master = false, int clock = 0)
{
    simulated_device d;
    d.guid = guid;
    d.nickname = name;
    d.master = master;
    d.clock = clock;
    return d;
}

class DiceSystem : public ::testing::Test
{
protected:
    void SetUp() override { simulation::get().reset(); }

    // Runs after the locals of the test body are gone, so listeners must have left by then. The
    // system is closed and released before the simulation is reset, so it does not observe the
    // reset.
    void TearDown() override
    {
        if (system != nullptr)
            system->close();

        system.reset();
        simulation::get().reset();
    }

    // The system is stored before create() runs, so if creation throws, the test can still close
    // it. A further call replaces the previous system.
    void open()
    {
        system = std::make_shared<system_impl>();
        system->create();
    }

    // The simulation lists its oldest bus first, whereas system->buses() lists the newest first.
    // There must be at least one bus.
    int firstBus() const { return simulation::get().buses().front(); }

    reference<system_impl> system;
};
} // namespace

TEST_F (DiceSystem, ListsTheDefaultBusRightAfterCreation)
{
    open();
    // Nothing is pumped before this: the first scan is complete when create() returns.
    const auto buses = system->buses();
    ASSERT_EQ (buses.size(), 1u);

    const auto units = buses.front()->devices();
    ASSERT_EQ (units.size(), 1u);
    EXPECT_EQ (units.front()->guid(), simulation::default_device().guid);
    EXPECT_EQ (units.front()->nickname(), "Talvern");
    EXPECT_EQ (buses.front()->master_guid(), simulation::default_device().guid);
    EXPECT_EQ (buses.front()->clock(), simulation::default_device().clock);
}

TEST_F (DiceSystem, ListsTheNewestBusFirstAndHasNoBusWithoutTheDriverService)
{
    const auto second = simulation::get().add_bus ({ unit (0x22, "Second") });
    open();
    ASSERT_EQ (system->buses().size(), 2u);
    EXPECT_EQ (system->buses().front()->id(), second);

    // The first system has to stop observing before open() replaces it with a second one.
    system->close();
    simulation::get().set_service_present (false);
    open();
    EXPECT_TRUE (system->buses().empty());
}

TEST_F (DiceSystem, CreationFailsAsTheDriverSays)
{
    auto& sim = simulation::get();

    sim.set_creation_failure (creation_failure::driver_version, "Driver 3.0.1 found");
    EXPECT_THROW (open(), xptn_driver_version);

    sim.set_creation_failure (creation_failure::dice_error, "No driver service");
    // Written out instead of using EXPECT_THROW because the message is checked too. FAIL() returns
    // from the test, so it is not caught below.
    try
    {
        open();
        FAIL() << "creation succeeded";
    }
    catch (const tcat::exception::base& error)
    {
        EXPECT_STREQ (error.what(), "No driver service");
    }

    sim.set_creation_failure (creation_failure::foreign_error, "out of memory");
    // The handler for DICE errors stands first, so a foreign failure wrapped in a DICE exception
    // is caught there and fails the test.
    try
    {
        open();
        FAIL() << "creation succeeded";
    }
    catch (const tcat::exception::base&)
    {
        FAIL() << "a foreign failure came as a DICE failure";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ (error.what(), "out of memory");
    }

    // The first scan runs on the notification thread; its failure reaches the caller with the same message.
    sim.set_creation_failure (creation_failure::first_scan_error, "Bus reset during scan");
    try
    {
        open();
        FAIL() << "creation succeeded";
    }
    catch (const tcat::exception::base& error)
    {
        EXPECT_STREQ (error.what(), "Bus reset during scan");
    }

    system->close();
    // Earlier failed systems were released by the next open() without a close, so zero also shows
    // that they left no observer behind.
    EXPECT_EQ (sim.observer_count(), 0);
}

TEST_F (DiceSystem, AttachMountsAtOnceAndChangesArriveOnTheNotificationThread)
{
    open();
    RecordingBusListener listener;
    const auto bus = system->buses().front();
    bus->attach (listener);

    // Compared without waiting, because attach() calls mount before it returns, on the calling
    // thread.
    EXPECT_EQ (listener.events(), std::vector<std::string> { "mount" });
    EXPECT_EQ (listener.lastThread(), std::this_thread::get_id());
    EXPECT_EQ (listener.attached_bus(), bus);

    // A new master at another clock, with one more unit, and the rate locked.
    auto changed = unit (0x33, "Other", true, 2);
    changed.rate_readonly = true;
    // The default unit stays but is no longer master, so this one change touches the device list,
    // master, clock and rate lock: four notices after "mount".
    simulation::get().set_devices (firstBus(), { unit (simulation::default_device().guid, "Talvern"), changed });

    ASSERT_TRUE (listener.heard (5));
    EXPECT_EQ (listener.events(),
               (std::vector<std::string> { "mount", "devicelist", "master", "clock", "rate_readonly" }));
    EXPECT_NE (listener.lastThread(), std::this_thread::get_id());
    EXPECT_EQ (bus->master_guid(), 0x33u);
    EXPECT_EQ (bus->clock(), 2);
    EXPECT_TRUE (bus->rate_readonly());
}

TEST_F (DiceSystem, LeavingUnitsUnmountTheirListenersAndKeptUnitsKeepThem)
{
    const auto stays = unit (0x44, "Stays");
    const auto leaves = unit (0x55, "Leaves");
    simulation::get().set_devices (firstBus(), { stays, leaves });
    open();

    const auto bus = system->buses().front();
    RecordingDeviceListener onStaying, onLeaving;
    bus->find_device (0x44)->attach (onStaying);
    bus->find_device (0x55)->attach (onLeaving);

    auto renamed = stays;
    renamed.nickname = "Renamed";
    // A single change both drops 0x55 and renames 0x44. The unit with the same guid counts as the
    // same device, so its listener stays mounted and hears only the new name.
    simulation::get().set_devices (firstBus(), { renamed });

    // Both effects are waited for together, so the test does not depend on which comes first.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return onLeaving.unmounts == 1 && onStaying.nicknames == 1; }));
    EXPECT_EQ (onLeaving.attached_device(), nullptr);
    EXPECT_EQ (onStaying.unmounts, 0);
    ASSERT_NE (onStaying.attached_device(), nullptr);
    EXPECT_EQ (onStaying.attached_device()->nickname(), "Renamed");

    // The system is still open and this listener does not detach itself, so it has to leave before
    // it is destroyed.
    onStaying.attached_device()->detach (onStaying);
}

TEST_F (DiceSystem, EqualGuidsResolveToTheFirstUnitInBusOrder)
{
    simulation::get().set_devices (firstBus(), { unit (0x66, "First"), unit (0x66, "Second") });
    open();
    EXPECT_EQ (system->buses().front()->find_device (0x66)->nickname(), "First");
}

TEST_F (DiceSystem, NicknameWritesReachTheUnitAndFailuresThrow)
{
    open();
    const auto talvern = system->buses().front()->find_device (simulation::default_device().guid);
    const std::string longName (70, 'n');

    talvern->nickname (longName);
    // The 70 bytes are cut to 63, and the device and the simulated unit must agree on the result.
    EXPECT_EQ (talvern->nickname(), std::string (63, 'n'));
    EXPECT_EQ (simulation::get().devices (firstBus()).front().nickname, std::string (63, 'n'));

    simulation::get().set_driver_calls_fail (true);
    EXPECT_THROW (talvern->nickname ("Refused"), xptn_driver_access);
    // Writing the name the unit has already needs no driver call.
    EXPECT_NO_THROW (talvern->nickname (longName));
    // The refused write must not have changed the name the device reports.
    EXPECT_EQ (talvern->nickname(), std::string (63, 'n'));
}

TEST_F (DiceSystem, ReadsAndClearsTheErrorCounters)
{
    simulation::get().set_error_counters (firstBus(), { 1, 2, 3, 4, 5 });
    open();
    const auto bus = system->buses().front();

    EXPECT_EQ (bus->error_counters(), (std::array<std::uint32_t, 5> { 1, 2, 3, 4, 5 }));
    bus->clear_error_counters();
    EXPECT_EQ (simulation::get().error_counters (firstBus()), (error_counters_t {}));

    // Set only after the successful calls, to show that reading and clearing each pass the
    // driver's failure on.
    simulation::get().set_driver_calls_fail (true);
    EXPECT_THROW (bus->error_counters(), xptn_driver_access);
    EXPECT_THROW (bus->clear_error_counters(), xptn_driver_access);
}

TEST_F (DiceSystem, BusListChangesReachListenersAndRemovedBusesUnmountThem)
{
    open();
    RecordingBusListener listener;
    system->buses().front()->attach (listener);

    const auto added = simulation::get().add_bus();
    // The listener sits on the old bus, yet hears that another bus has joined: "mount" and then
    // "buslist".
    ASSERT_TRUE (listener.heard (2));
    EXPECT_EQ (listener.events().back(), "buslist");
    EXPECT_EQ (system->buses().front()->id(), added);

    // Still the original bus, the one the listener is on, since the added bus comes after it in
    // the simulation's list.
    simulation::get().remove_bus (firstBus());
    ASSERT_TRUE (listener.heard (3));
    EXPECT_EQ (listener.events()[2], "unmount");
    EXPECT_EQ (listener.attached_bus(), nullptr);
    ASSERT_EQ (system->buses().size(), 1u);
    EXPECT_EQ (system->buses().front()->id(), added);
}

TEST_F (DiceSystem, CloseUnmountsEveryListenerOnceAndStopsNotices)
{
    open();
    RecordingBusListener listener;
    RecordingDeviceListener unitListener;
    const auto bus = system->buses().front();
    bus->attach (listener);
    bus->devices().front()->attach (unitListener);

    system->close();
    // The second close must change nothing: the listeners below may have been unmounted only once.
    system->close();

    EXPECT_EQ (listener.events(), (std::vector<std::string> { "mount", "unmount" }));
    EXPECT_EQ (unitListener.unmounts, 1);
    EXPECT_TRUE (system->buses().empty());
    EXPECT_EQ (simulation::get().observer_count(), 0);

    simulation::get().notify_bus (firstBus(), bus_event::sync);
    // The absence of a notice cannot be waited for, so messages are pumped for a fixed time before
    // the count is compared.
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (listener.events().size(), 2u);
}

TEST_F (DiceSystem, DestroyedListenerLeavesItsBus)
{
    open();
    const auto bus = system->buses().front();

    {
        RecordingBusListener listener;
        bus->attach (listener);
    }

    // Were the listener still listed, this notice would reach freed memory.
    simulation::get().notify_bus (firstBus(), bus_event::sync);
    // Hearing at least one notice after its own mount shows that the bus still delivers once the
    // other listener is gone.
    RecordingBusListener witness;
    bus->attach (witness);
    simulation::get().notify_bus (firstBus(), bus_event::sync);
    EXPECT_TRUE (witness.heard (2));
}

TEST_F (DiceSystem, CloseWaitsForTheNoticeInProgress)
{
    /** Blocks inside a notice until released. */
    class SlowListener : public RecordingBusListener
    {
    public:
        // Holds up the notification thread inside a notice. The event is recorded only after
        // release, so "sync" in the list means that the notice ran to its end.
        void update_sync() override
        {
            entered = true;

            while (! release)
                std::this_thread::yield();

            RecordingBusListener::update_sync();
        }

        std::atomic<bool> entered { false }, release { false };
    };

    open();
    SlowListener listener;
    system->buses().front()->attach (listener);
    simulation::get().notify_bus (firstBus(), bus_event::sync);

    // Queue more notices behind the blocked one; close must drop them.
    for (int i = 0; i < 100; ++i)
        simulation::get().notify_bus (firstBus(), bus_event::sync);

    // Without this wait, close could come before the first notice had started, and there would be
    // nothing in progress to wait for.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.entered.load(); }));

    std::atomic<bool> closed { false };
    // Close blocks until the notice ends, so it needs its own thread; this one has to stay free to
    // release the listener.
    std::thread closer (
        [&]
        {
            system->close();
            closed = true;
        });

    pumpMessagesToSeeNothingHappens (50);
    EXPECT_FALSE (closed);

    listener.release = true;
    closer.join();

    // Of the 101 notices posted, only the one in progress is delivered, and the unmount comes
    // after it.
    EXPECT_EQ (listener.events(), (std::vector<std::string> { "mount", "sync", "unmount" }));
}

TEST_F (DiceSystem, LoadBusSetsUpTheOldestBusAsAScenarioDescribesIt)
{
    open();
    RecordingBusListener listener;
    const auto bus = system->buses().front();
    bus->attach (listener);

    simulation::get().load_bus ({ unit (0xA, "A", true, 2), unit (0xB, "B") }, { 0, 4, 0, 0, 0 });
    // The existing bus is refilled rather than replaced, so the listener stays attached and hears
    // three notices after "mount".
    ASSERT_TRUE (listener.heard (4));
    EXPECT_EQ (listener.events(), (std::vector<std::string> { "mount", "devicelist", "master", "clock" }));
    EXPECT_EQ (bus->devices().size(), 2u);
    EXPECT_EQ (bus->error_counters()[1], 4u);

    // Without any bus, one is added for the units.
    simulation::get().remove_all_buses();
    simulation::get().load_bus ({ unit (0xC, "C") }, {});
    // Removing and adding buses reach the system as notices, so the final state is waited for. The
    // size is tested first because front() needs a non-empty list.
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return system->buses().size() == 1 && system->buses().front()->devices().size() == 1; }));
    EXPECT_EQ (system->buses().front()->devices().front()->guid(), 0xCu);
}
