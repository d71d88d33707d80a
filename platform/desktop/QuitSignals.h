#pragma once

#include <functional>

/** Turns SIGTERM and SIGINT into the program's quit request, delivered on the message thread.

    The signal handler only writes a byte into a pipe that the message loop watches, so the quit runs as ordinary
    message-thread work (sessions saved, engine stopped in order) rather than inside the handler.
*/
class QuitSignals
{
public:
    /** Installs the handlers; every later SIGTERM or SIGINT calls onQuit on the message thread. */
    static void install (std::function<void()> onQuit);

    /** Restores the default handlers and stops watching; a request noted so far is forgotten. */
    static void uninstall();

    /** True once SIGTERM or SIGINT arrived since the handlers were installed, even while the message thread is
        busy; long work on it checks this to stop early. Safe from any thread. */
    static bool isQuitRequested() noexcept;

    /** The quit asked for so far waits for the user (a question it asked while the program runs on): from now on
        isQuitRequested is false again, so the program serves its peers meanwhile, until the next signal. Message
        thread. */
    static void quitWaitsForTheUser() noexcept;
};
