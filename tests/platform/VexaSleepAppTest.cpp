/*
 * Tests that sleep and wake signals from logind reach VexaSleepApp objects, without touching the
 * machine's own system bus. PrivateBus starts a bus daemon, FakeLogind connects to it under
 * logind's name, and TestAccess points the code under test to that address before notifications
 * are installed. FakeLogind answers calls just while serveUntil runs, so the tests wait through it
 * whenever the app needs a reply. Whether sleep is held back is read from a pipe: the app holds
 * the write end as its inhibitor and the fake watches the read end.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/LogindSleepWatcher.h"
#include "platform/desktop/VexaSleepApp.h"

#include "MessagePump.h"
#include "SpawnedProcess.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <unistd.h>

namespace
{
/** A private message bus (dbus-daemon) on a socket in the temporary home, for as long as the object lives. */
class PrivateBus
{
public:
    explicit PrivateBus (const juce::File& folder)
        : address ("unix:path=" + folder.getChildFile ("bus").getFullPathName())
        , printed (folder.getChildFile ("bus address"))
    {
        // The daemon prints its address once it takes connections; its socket file shows before that.
        juce::StringArray command { "dbus-daemon", "--session", "--nofork", "--print-address=1" };
        // The daemon listens on the very address that the tests hand to its clients.
        command.add ("--address=" + address);
        started = daemon.start (command, { printed, {}, {} });
    }

    bool waitUntilListening()
    {
        // The closing newline shows that the whole address line has been written. If the daemon
        // could not be started, this returns false at once instead of waiting.
        return started && pumpMessagesUntil ([this] { return printed.loadFileAsString().endsWith ("\n"); });
    }

    juce::String address;
    juce::File printed;
    SpawnedProcess daemon;
    bool started = false;
};

/** Stands in for logind on the private bus: owns its name, hands out inhibitors and sends PrepareForSleep. */
class FakeLogind
{
public:
    // Connects with a main context of its own. A failed connection leaves the pointer null, which
    // the test has to check before it uses the object.
    explicit FakeLogind (const juce::String& address)
    {
        // GDBus delivers calls for an object to the context that is the thread's default when the
        // object is registered. With this one pushed, they wait until serveUntil runs it.
        g_main_context_push_thread_default (context);
        connection = g_dbus_connection_new_for_address_sync (
            address.toRawUTF8(),
            (GDBusConnectionFlags) (G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                    | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);

        if (connection != nullptr)
        {
            // GDBus checks incoming calls against this description. The four strings are what,
            // who, why and mode, and the "h" in the reply is a file descriptor.
            auto* info = g_dbus_node_info_new_for_xml (
                "<node><interface name='org.freedesktop.login1.Manager'>"
                "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='h' direction='out'/></method>"
                "<signal name='PrepareForSleep'><arg type='b'/></signal></interface></node>",
                nullptr);
            static const GDBusInterfaceVTable vtable = { onMethod, nullptr, nullptr, {} };
            g_dbus_connection_register_object (connection, "/org/freedesktop/login1", info->interfaces[0], &vtable,
                                               this, nullptr, nullptr);
            // The registration keeps its own reference to the interface, so the description can be
            // let go here.
            g_dbus_node_info_unref (info);

            // The name is requested after the object is registered, so a client that finds the
            // name in use also finds the object behind it.
            auto* reply = g_dbus_connection_call_sync (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", "RequestName",
                                                       g_variant_new ("(su)", "org.freedesktop.login1", 4u), nullptr,
                                                       G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply != nullptr)
                g_variant_unref (reply);
        }

        g_main_context_pop_thread_default (context);
    }

    ~FakeLogind()
    {
        for (auto fd : inhibitorEnds)
            ::close (fd);

        if (connection != nullptr)
            g_object_unref (connection);

        g_main_context_unref (context);
    }

    /** Answers calls while the message loop runs until the condition holds. */
    bool serveUntil (const std::function<bool()>& condition)
    {
        return pumpMessagesUntil (
            [this, &condition]
            {
                // Handles whatever is pending without blocking, because a blocking call would hold
                // up the message loop around it.
                while (g_main_context_iteration (context, FALSE))
                {
                }
                return condition();
            });
    }

    void prepareForSleep (bool sleeping)
    {
        g_dbus_connection_emit_signal (connection, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                       "PrepareForSleep", g_variant_new ("(b)", sleeping), nullptr);
        // Without the flush the signal could still be waiting in the connection's queue when this
        // returns.
        g_dbus_connection_flush_sync (connection, nullptr, nullptr);
    }

    /** True while the newest inhibitor handed out is held by someone. */
    bool newestInhibitorHeld() const
    {
        // With no inhibitor handed out yet, none is held.
        if (inhibitorEnds.empty())
            return false;

        pollfd entry { inhibitorEnds.back(), POLLIN, 0 };
        // Nothing is ever written to the pipe, so a poll without waiting returns 0 while a write
        // end is open. Once the last copy is closed it reports the hang-up and returns 1.
        return ::poll (&entry, 1, 0) == 0;
    }

    GMainContext* context = g_main_context_new();
    GDBusConnection* connection = nullptr;
    // Read ends of the pipes, newest last, one for each Inhibit call; the destructor closes them.
    std::vector<int> inhibitorEnds;
    // One entry for each Inhibit call, as "what/mode", so its size also tells how often an
    // inhibitor was asked for.
    juce::StringArray inhibitWhat;

private:
    static void onMethod (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeLogind*> (data);
        const gchar *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        // The & in the format borrows the strings from the parameters, so they are not freed here.
        g_variant_get (parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        self->inhibitWhat.add (juce::String (what) + "/" + mode);

        // The caller holds the write end; the read end sees the end of file once every copy is closed.
        int ends[2];
        EXPECT_EQ (::pipe (ends), 0);
        self->inhibitorEnds.push_back (ends[0]);
        // The list takes over the write end and closes it when the list is freed.
        auto* fds = g_unix_fd_list_new_from_array (&ends[1], 1);
        // The 0 is the descriptor's index in the list, not the descriptor itself.
        g_dbus_method_invocation_return_value_with_unix_fd_list (invocation, g_variant_new ("(h)", 0), fds);
        // Gives up the fake's hold on the write end. If it kept a copy, the pipe would never
        // report the end and the inhibitor would seem held for good.
        g_object_unref (fds);
    }
};

// Notes what it hears in order and can run a function in the middle of systemWillSleep, where a
// test sees the state at that moment.
class SleepRecordingApp : public VexaSleepApp
{
public:
    explicit SleepRecordingApp (std::function<void()> onSleep = {})
        : duringSleep (std::move (onSleep))
    {
    }

    void systemWillSleep() override
    {
        heard.add ("sleep");

        if (duringSleep)
            duringSleep();
    }

    void systemDidWake() override { heard.add ("wake"); }

    juce::StringArray heard;
    std::function<void()> duringSleep;
};
} // namespace

class VexaSleepAppTest : public ::testing::Test
{
protected:
    // The address is set through a static call and would otherwise still point to this test's bus
    // when the next test runs.
    void TearDown() override { VexaSleepApp::TestAccess::setBusAddress ({}); }

    // As a member of the fixture it outlives the test's local objects, so the bus's folder is
    // still there while they shut down.
    TempHome temp;
};

TEST_F (VexaSleepAppTest, FollowsPrepareForSleepAndHoldsSleepUntilReady)
{
    PrivateBus bus (temp.getHome());
    ASSERT_TRUE (bus.waitUntilListening()) << "dbus-daemon did not start";
    FakeLogind logind (bus.address);
    ASSERT_NE (logind.connection, nullptr);
    VexaSleepApp::TestAccess::setBusAddress (bus.address);

    bool inhibitorHeldDuringSleep = false;
    // The inhibitor has to be looked at from inside the callback, since it is released once the
    // objects have been told.
    SleepRecordingApp first ([&] { inhibitorHeldDuringSleep = logind.newestInhibitorHeld(); });
    SleepRecordingApp second;
    first.installSleepNotifications();
    second.installSleepNotifications();

    ASSERT_TRUE (logind.serveUntil ([] { return VexaSleepApp::TestAccess::isWatching(); }));
    // Two objects are installed but a single request arrives, so they share one watcher and one
    // inhibitor.
    EXPECT_EQ (logind.inhibitWhat, juce::StringArray ("sleep/delay"));
    EXPECT_TRUE (logind.newestInhibitorHeld());

    // Going to sleep: every object hears it while sleep is still held back, then the inhibitor goes.
    logind.prepareForSleep (true);
    // The wait is on the second object; the first must have heard by then as well.
    ASSERT_TRUE (logind.serveUntil ([&] { return second.heard.size() == 1; }));
    EXPECT_EQ (first.heard, juce::StringArray ("sleep"));
    EXPECT_TRUE (inhibitorHeldDuringSleep);
    EXPECT_FALSE (logind.newestInhibitorHeld());

    // Waking: a new inhibitor is taken before the objects hear of it.
    logind.prepareForSleep (false);
    ASSERT_TRUE (logind.serveUntil ([&] { return second.heard.size() == 2; }));
    EXPECT_EQ (first.heard, juce::StringArray ({ "sleep", "wake" }));
    // The second request is the one made on waking; the released inhibitor cannot be used again.
    EXPECT_EQ (logind.inhibitWhat.size(), 2);
    EXPECT_TRUE (logind.newestInhibitorHeld());

    // Once uninstalled, nothing more is heard and the inhibitor is released.
    first.uninstallSleepNotifications();
    second.uninstallSleepNotifications();
    // No messages are served in between, so the release has to happen within the uninstall calls
    // themselves.
    EXPECT_FALSE (logind.newestInhibitorHeld());
    EXPECT_FALSE (VexaSleepApp::TestAccess::isWatching());
}

TEST_F (VexaSleepAppTest, WithoutABusNothingHappens)
{
    int changes = 0;
    // Nothing listens at this path, so connecting must fail.
    LogindSleepWatcher watcher ("unix:path=" + temp.getHome().getChildFile ("no-bus").getFullPathName(),
                                [&changes] (bool) { ++changes; });
    ASSERT_TRUE (pumpMessagesUntil ([&watcher] { return testAccess (watcher).hasFailed(); }));
    EXPECT_FALSE (testAccess (watcher).isWatching());
    EXPECT_FALSE (testAccess (watcher).holdsInhibitor());
    // Must be callable with no inhibitor to release, and must not cause a report.
    watcher.allowSleep();
    EXPECT_EQ (changes, 0);
}
