#include "X11DisplayChangeWatcher.h"

#include "X11DisplayLoss.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

X11DisplayChangeWatcher::~X11DisplayChangeWatcher()
{
    stop();
}

bool X11DisplayChangeWatcher::start (std::function<void()> callback)
{
    stop();
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int errorBase = 0;

    if (! XRRQueryExtension (display, &eventBase, &errorBase))
    {
        XCloseDisplay (display);
        display = nullptr;
        return false;
    }

    onChange = std::move (callback);
    X11DisplayLoss::watch (display);
    XRRSelectInput (display, DefaultRootWindow (display),
                    RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { readEvents(); });
    XFlush (display);
    return true;
}

void X11DisplayChangeWatcher::stop()
{
    if (display == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
    X11DisplayLoss::forget (display);
    XCloseDisplay (display);
    display = nullptr;
    onChange = nullptr;
}

void X11DisplayChangeWatcher::readEvents()
{
    bool changed = false;

    while (display != nullptr && XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        XRRUpdateConfiguration (&event);
        const int type = event.type - eventBase;
        changed = changed || type == RRScreenChangeNotify || type == RRNotify;
    }

    if (changed && onChange)
        onChange();
}
