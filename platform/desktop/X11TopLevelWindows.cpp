/*
 * Reports new top-level windows on every screen of the display and writes icons onto windows.
 * start opens the connection, interns the icon atom and selects the events; setIcon needs that
 * same connection and atom, so it does nothing before start or after stop.
 */
#include "X11TopLevelWindows.h"

#include "X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

X11TopLevelWindows::~X11TopLevelWindows()
{
    stop();
}

bool X11TopLevelWindows::start (std::function<void (unsigned long)> callback)
{
    stop();

    if (! connection.open())
        return false;

    auto* display = connection.get();
    onCreated = std::move (callback);
    // Made here if no one made it yet (a display without a window manager).
    iconAtom = XInternAtom (display, "_NET_WM_ICON", False);

    for (int screen = 0; screen < ScreenCount (display); ++screen)
        XSelectInput (display, RootWindow (display, screen), SubstructureNotifyMask);

    connection.listen (
        [this] (XEvent& event)
        {
            // The selected mask also announces moves, maps and destroyed windows, so the type is
            // checked first.
            if (event.type == CreateNotify && ! event.xcreatewindow.override_redirect && onCreated)
                onCreated (event.xcreatewindow.window);
        });
    return true;
}

void X11TopLevelWindows::stop()
{
    connection.close();
    onCreated = nullptr;
}

void X11TopLevelWindows::setIcon (unsigned long window, const std::vector<unsigned long>& icon)
{
    auto* display = connection.get();

    if (display == nullptr || icon.size() < 2)
        return;

    // The window may be gone already.
    X11ErrorTrap trap (display);
    // Format 32 takes an array of unsigned long and counts items, not bytes: a 2 by 2 icon has 2 +
    // 4 = 6.
    XChangeProperty (display, window, iconAtom, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (icon.data()), (int) icon.size());
    trap.succeeded();
}
