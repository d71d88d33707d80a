/*
 * Turns bursts of RandR events into single calls of onChange. The first handler given to the
 * connection raises a flag for a matching event; the second, run once the waiting events are read,
 * lowers it and makes the call.
 */
#include "X11DisplayChangeWatcher.h"

#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

X11DisplayChangeWatcher::~X11DisplayChangeWatcher()
{
    stop();
}

bool X11DisplayChangeWatcher::start (std::function<void()> callback)
{
    stop();

    if (! connection.open())
        return false;

    auto* display = connection.get();
    int errorBase = 0;

    if (! XRRQueryExtension (display, &eventBase, &errorBase))
    {
        connection.close();
        return false;
    }

    onChange = std::move (callback);
    XRRSelectInput (display, DefaultRootWindow (display),
                    RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    connection.listen (
        [this] (XEvent& event)
        {
            // Xlib keeps its own copy of the screen's size, which stays out of date unless it is
            // handed the event.
            XRRUpdateConfiguration (&event);
            // The server picks the number RandR events start from: with a base of 89, type 90 is
            // 1, RRNotify, which carries the crtc and output changes.
            const int type = event.type - eventBase;
            changed = changed || type == RRScreenChangeNotify || type == RRNotify;
        },
        [this]
        {
            if (std::exchange (changed, false) && onChange)
                onChange();
        });
    return true;
}

void X11DisplayChangeWatcher::stop()
{
    connection.close();
    onChange = nullptr;
    changed = false;
}
