/*
 * Listens for sleep and wake signals on a thread that runs its own GLib main loop. That thread
 * connects to the bus, subscribes, takes the inhibitor and then waits in the loop; each valid
 * signal is passed on to the message thread. The destructor makes the loop quit, joins the thread
 * and only then frees what the two sides shared.
 */
#include "LogindSleepWatcher.h"

#include "platform/threads/ThreadName.h"

#include <juce_events/juce_events.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
const char* const logindName = "org.freedesktop.login1";
const char* const logindPath = "/org/freedesktop/login1";
const char* const managerInterface = "org.freedesktop.login1.Manager";
} // namespace

// Holds what the worker thread and the watcher's callers share. The flags are atomic and the
// inhibitor has a mutex because both sides use them while the worker runs; the context and loop
// are made before the thread starts and released after it has been joined.
struct LogindSleepWatcher::State
{
    juce::String address;
    std::function<void (bool)> onChange;

    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    std::thread thread;

    std::atomic<bool> watching { false }, failed { false }, alive { true };
    mutable std::mutex inhibitorLock;
    // A file descriptor: logind keeps the inhibitor in force for as long as it is open. -1 means
    // that none is held.
    int inhibitor = -1;

    /** Asks logind for a delay inhibitor; without one, sleep simply does not wait. */
    void takeInhibitor()
    {
        GUnixFDList* fds = nullptr;
        // Blocks the worker for at most 2000 milliseconds. A failed call gives a null reply and
        // leaves the current inhibitor untouched.
        auto* reply = g_dbus_connection_call_with_unix_fd_list_sync (
            connection, logindName, logindPath, managerInterface, "Inhibit",
            g_variant_new ("(ssss)", "sleep", "Korvala", "Putting the audio interfaces to sleep", "delay"),
            G_VARIANT_TYPE ("(h)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &fds, nullptr, nullptr);

        if (reply != nullptr)
        {
            gint32 index = -1;
            g_variant_get (reply, "(h)", &index);
            // The reply holds an index into the descriptor list, not a descriptor.
            // g_unix_fd_list_get returns a duplicate, which is ours to close and outlives the list
            // released below.
            const auto fd = fds != nullptr ? g_unix_fd_list_get (fds, index, nullptr) : -1;

            std::lock_guard<std::mutex> hold (inhibitorLock);

            // An older descriptor has to be closed before it is overwritten, or it would stay open
            // and go on delaying sleep with no way to release it.
            if (inhibitor >= 0)
                ::close (inhibitor);

            inhibitor = fd;
            g_variant_unref (reply);
        }

        if (fds != nullptr)
            g_object_unref (fds);
    }

    // Closing the descriptor is what lets sleep proceed. A repeated call finds -1 and does
    // nothing, so allowSleep and the destructor can both come here.
    void releaseInhibitor()
    {
        std::lock_guard<std::mutex> hold (inhibitorLock);

        if (inhibitor >= 0)
            ::close (inhibitor);

        inhibitor = -1;
    }

    static void onSignal (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<State*> (data);

        // g_variant_get needs a value that matches its format, so a signal with other parameters
        // is dropped first.
        if (! g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(b)")))
            return;

        gboolean sleeping = FALSE;
        g_variant_get (parameters, "(b)", &sleeping);

        // After the wake, hold the next sleep back again before the program hears of it.
        if (! sleeping)
            self->takeInhibitor();

        juce::MessageManager::callAsync (
            [weak = std::weak_ptr<State> (self->shared), isSleeping = sleeping != FALSE]
            {
                // The watcher may be gone by the time this runs: the weak pointer covers a state
                // already freed, and alive covers one whose destructor has begun.
                if (auto state = weak.lock(); state != nullptr && state->alive && state->onChange)
                    state->onChange (isSleeping);
            });
    }

    void run()
    {
        // GIO delivers a signal in the context that was the thread's default when it was
        // subscribed to, so this must come before the subscription for onSignal to run in our
        // loop.
        g_main_context_push_thread_default (context);
        GError* error = nullptr;

        connection = address.isEmpty() ? g_bus_get_sync (G_BUS_TYPE_SYSTEM, nullptr, &error)
                                       : g_dbus_connection_new_for_address_sync (
                                           address.toRawUTF8(),
                                           (GDBusConnectionFlags) (G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                   | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                           nullptr, nullptr, &error);

        if (connection == nullptr)
        {
            static std::once_flag said;
            // The flag is static, so the message appears once in the process, however many
            // watchers fail.
            std::call_once (said,
                            [error]
                            {
                                std::cout << "***** Sleep and wake are not followed: no system bus ("
                                          << (error != nullptr ? error->message : "") << ")" << std::endl;
                            });
            g_clear_error (&error);
            failed = true;
        }
        else
        {
            subscription = g_dbus_connection_signal_subscribe (connection, logindName, managerInterface,
                                                               "PrepareForSleep", logindPath, nullptr,
                                                               G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
            takeInhibitor();
            // Set only after the subscription and the first request for an inhibitor, whether or
            // not that request succeeded.
            watching = true;
            // Blocks until the destructor's idle source quits the loop, so the clean-up below
            // happens on this thread too.
            g_main_loop_run (loop);
            g_dbus_connection_signal_unsubscribe (connection, subscription);
            g_object_unref (connection);
            connection = nullptr;
        }

        g_main_context_pop_thread_default (context);
    }

    // A reference to itself, from which onSignal makes its weak pointers. It is a cycle, so the
    // state is freed only because the destructor resets it.
    std::shared_ptr<State> shared;
};

LogindSleepWatcher::LogindSleepWatcher (const juce::String& busAddress, std::function<void (bool)> onChange)
    : state (std::make_shared<State>())
{
    state->shared = state;
    state->address = busAddress;
    state->onChange = std::move (onChange);
    state->context = g_main_context_new();
    state->loop = g_main_loop_new (state->context, FALSE);
    state->thread = std::thread ([raw = state.get()] { raw->run(); });
    nameThread (state->thread, "Sleep watcher");
}

LogindSleepWatcher::~LogindSleepWatcher()
{
    state->alive = false;

    // Quit from inside the loop, so a quit asked before the loop runs is not lost.
    auto* quit = g_idle_source_new();
    g_source_set_callback (
        quit,
        [] (gpointer loop) -> gboolean
        {
            g_main_loop_quit (static_cast<GMainLoop*> (loop));
            return G_SOURCE_REMOVE;
        },
        state->loop, nullptr);
    // If connecting failed, the loop never runs and this source simply goes away with the context.
    g_source_attach (quit, state->context);
    g_source_unref (quit);
    // The join comes before the releases: until it returns, the worker may still use the loop and
    // context or take a new inhibitor.
    state->thread.join();
    state->releaseInhibitor();

    g_main_loop_unref (state->loop);
    g_main_context_unref (state->context);
    state->shared.reset();
}

void LogindSleepWatcher::allowSleep()
{
    state->releaseInhibitor();
}

bool LogindSleepWatcher::isWatching() const
{
    return state->watching;
}

bool LogindSleepWatcher::hasFailed() const
{
    return state->failed;
}

bool LogindSleepWatcher::holdsInhibitor() const
{
    std::lock_guard<std::mutex> hold (state->inhibitorLock);
    return state->inhibitor >= 0;
}
