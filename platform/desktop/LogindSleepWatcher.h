#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Follows systemd-logind's PrepareForSleep signal on a D-Bus bus, through GIO.

    The bus is watched on a thread of the watcher's own; each signal reaches onChange on the message thread
    (true: the system is about to sleep; false: it has woken). While watching, the watcher holds a "delay" sleep
    inhibitor, so the system waits for the program: the program calls allowSleep once it is ready, and the
    inhibitor is taken again after the wake. Without the bus nothing happens, and the watcher says so once.
*/
class LogindSleepWatcher
{
public:
    /** Watches the bus at the address; an empty address is the system bus. */
    LogindSleepWatcher (const juce::String& busAddress, std::function<void (bool sleeping)> onChange);
    ~LogindSleepWatcher();

    /** Releases the sleep inhibitor, letting a pending sleep go on. */
    void allowSleep();

private:
    struct State;
    std::shared_ptr<State> state;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True once the bus is connected and the signal subscribed. */
    bool isWatching() const;
    /** True once connecting to the bus has failed; the watcher then does nothing. */
    bool hasFailed() const;
    /** True while the watcher holds an inhibitor (for tests). */
    bool holdsInhibitor() const;
};
