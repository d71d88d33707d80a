/*
 * Ties an X connection to the message loop. open connects and registers with X11DisplayLoss,
 * listen gives the socket to the loop, which then calls readEvents, and close undoes both. Users
 * select their events between open and listen.
 */
#include "X11EventConnection.h"

#include "platform/events/MessageLoopDescriptors.h"

#include "X11DisplayLoss.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

X11EventConnection::~X11EventConnection()
{
    close();
}

bool X11EventConnection::open()
{
    close();
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    X11DisplayLoss::watch (display);
    return true;
}

void X11EventConnection::listen (std::function<void (XEvent&)> eventHandler, std::function<void()> afterHandling)
{
    if (display == nullptr)
        return;

    onEvent = std::move (eventHandler);
    afterEvents = std::move (afterHandling);
    MessageLoopDescriptors::add (ConnectionNumber (display), [this] (int) { readEvents(); });
    // Sends requests still in Xlib's buffer, such as event selections; otherwise the loop could
    // wait for events the server was not yet asked for.
    XFlush (display);
}

void X11EventConnection::close()
{
    if (display == nullptr)
        return;

    // Must precede XCloseDisplay: the descriptor is read from the display, and its number may be
    // reused once closed.
    MessageLoopDescriptors::remove (ConnectionNumber (display));

    X11DisplayLoss::forget (display);
    XCloseDisplay (display);
    display = nullptr;
    onEvent = nullptr;
    afterEvents = nullptr;
}

void X11EventConnection::readEvents()
{
    // Xlib can take several events off the socket at once, and those queued no longer make it
    // readable, so the queue is emptied here. A handler may close the connection, hence the null
    // test.
    while (display != nullptr && XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        onEvent (event);
    }

    if (display != nullptr && afterEvents)
        afterEvents();
}
