#pragma once

#include "platform/desktop/X11DisplayChangeWatcher.h"

/** Re-reads the framework's displays when the X server announces a change of them, since the framework does
    not listen for it. Re-reading tells every window of a change the way the framework reports it
    (parentSizeChanged), and nothing when they are the same. Nothing is read between announcements, so an idle
    rack does no display work at all. Message thread only. */
class Rack_DisplayWatcher
{
public:
    void Start()
    {
        watcher.start ([] { Check(); });
    }
    void Stop() { watcher.stop(); }
    /** True while announcements are listened to; false without a display. */
    bool IsRunning() const { return watcher.isRunning(); }

    /** One look now. */
    static void Check();

private:
    X11DisplayChangeWatcher watcher;
};
