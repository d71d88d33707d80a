#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Turns SIGTERM and SIGINT into the program's quit request, delivered on the message thread.

    The signal handler only writes a byte into a pipe that the message loop watches, so the quit runs as ordinary
    message-thread work (sessions saved, engine stopped in order) rather than inside the handler. From the first
    signal on, a thread of its own checks that the message thread still serves its loop: when it leaves a check
    unanswered for the grace time (it is caught in work that never returns to the loop), that thread runs the
    program's way to end without it. A save in progress (FileSaves::isSaving) is progress, not a hang: the grace
    counts from its end, and a save that holds the quit up for some seconds is said on the standard error.
*/
class QuitSignals
{
public:
    /** Installs the handlers; every later SIGTERM or SIGINT calls onQuit on the message thread. Once a signal has
        come, onUnanswered runs on the checking thread when the message thread leaves a check unanswered for
        graceMs; nothing checks without it. */
    static void install (std::function<void()> onQuit, std::function<void()> onUnanswered = {}, int graceMs = 10000);

    /** Restores the default handlers and stops watching; a request noted so far is forgotten. */
    static void uninstall();

    /** True once SIGTERM or SIGINT arrived since the handlers were installed, even while the message thread is
        busy; long work on it checks this to stop early. Safe from any thread. */
    static bool isQuitRequested() noexcept;

    /** The quit asked for so far waits for the user (a question it asked while the program runs on): from now on
        isQuitRequested is false again, so the program serves its peers meanwhile, until the next signal. Message
        thread. */
    static void quitWaitsForTheUser() noexcept;

private:
    /** The 32-bit millisecond counter the check reads (null: JUCE's); tests move it by hand. */
    static void setMillisecondSource (juce::uint32 (*source)()) noexcept;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;
};
