#include "X11TopLevelWindows.h"

#include "X11DisplayLoss.h"
#include "X11ErrorTrap.h"

#include <juce_events/juce_events.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

X11TopLevelWindows::~X11TopLevelWindows()
{
    stop();
}

bool X11TopLevelWindows::start (std::function<void (unsigned long)> callback)
{
    stop();
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    onCreated = std::move (callback);
    X11DisplayLoss::watch (display);
    // Made here if no one made it yet (a display without a window manager).
    iconAtom = XInternAtom (display, "_NET_WM_ICON", False);

    for (int screen = 0; screen < ScreenCount (display); ++screen)
        XSelectInput (display, RootWindow (display, screen), SubstructureNotifyMask);

    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { readEvents(); });
    XFlush (display);
    return true;
}

void X11TopLevelWindows::stop()
{
    if (display == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
    X11DisplayLoss::forget (display);
    XCloseDisplay (display);
    display = nullptr;
    onCreated = nullptr;
}

void X11TopLevelWindows::readEvents()
{
    while (display != nullptr && XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);

        if (event.type == CreateNotify && ! event.xcreatewindow.override_redirect && onCreated)
            onCreated (event.xcreatewindow.window);
    }
}

void X11TopLevelWindows::setIcon (unsigned long window, const std::vector<unsigned long>& icon)
{
    if (display == nullptr || icon.size() < 2)
        return;

    // The window may be gone already.
    X11ErrorTrap trap (display);
    XChangeProperty (display, window, iconAtom, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (icon.data()), (int) icon.size());
    trap.succeeded();
}
