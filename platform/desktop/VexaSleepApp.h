#pragma once

#include <juce_core/juce_core.h>

class LogindSleepWatcher;

/** A base of the application object that hears when the system goes to sleep and when it wakes.

    The notices come from systemd-logind on the system bus and reach every installed object on the message
    thread. The system waits for the program's will-sleep work: it may sleep once every installed object has
    returned from systemWillSleep. Without a system bus nothing happens.
*/
class VexaSleepApp
{
public:
    virtual ~VexaSleepApp();

    /** The system is about to sleep. */
    virtual void systemWillSleep() = 0;

    /** The system has woken. */
    virtual void systemDidWake() = 0;

    /** Starts hearing the notices. */
    void installSleepNotifications();

    /** Stops hearing them. Also done on destruction. */
    void uninstallSleepNotifications();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Uses the bus at that address in place of the system bus (tests; empty for the system bus). Takes effect
        when the first object installs. */
    static void setBusAddress (const juce::String& address);
    /** The watcher of the installed objects; null while none is installed. */
    static const LogindSleepWatcher* getWatcher();
};
