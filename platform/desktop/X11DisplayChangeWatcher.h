#pragma once

#include "X11EventConnection.h"

#include <functional>

/** Tells of changes of the X screen's displays (monitors added, removed, moved or resized) as the X server's
    RandR extension announces them. It opens its own connection to the display and reads its events on the
    message thread when the connection's socket has data, so nothing is polled and no process is started.
    Without a display or without RandR it reports nothing. Message thread only. */
class X11DisplayChangeWatcher
{
public:
    ~X11DisplayChangeWatcher();

    /** Starts listening; onChange runs on the message thread after each burst of notifications. False when
        there is no display or no RandR extension. */
    bool start (std::function<void()> onChange);
    void stop();
    bool isRunning() const noexcept { return connection.get() != nullptr; }

private:
    X11EventConnection connection;
    int eventBase = 0;
    bool changed = false;
    std::function<void()> onChange;
};
