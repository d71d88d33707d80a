#pragma once

#include <functional>

struct _XDisplay;

/** Turns the loss of the X server (the user logs out, the server crashes or restarts, a forwarded display drops)
    into the program's own end, instead of Xlib's: Xlib ends the process with exit(1), whose exit handlers would
    tear down live objects under running threads.

    Once installed, the thread that finds a connection broken goes no further: on the message thread it runs the
    given work at once, on another thread it wakes the message thread, which runs it from its loop. The process
    then ends with the status the work answers, running no exit handlers. The work must not wait for other threads. A watched
    connection that breaks while the work runs only fails its calls from then on.
*/
class X11DisplayLoss
{
public:
    /** Installs Xlib's process-wide I/O error handler, replacing the one in place (install after the window
        system has opened its display, which installs its own). Message thread only. */
    static void install (std::function<int()> onLost);

    /** Puts back the handler in place before install and forgets every watched connection. Message thread only. */
    static void uninstall();

    /** Lets a connection break while the work runs (the program's own connections). */
    static void watch (struct _XDisplay* display);

    /** Forgets a connection before it is closed. */
    static void forget (struct _XDisplay* display);

    /** For a thread other than the message thread, when the message thread no longer serves its loop: cuts the
        watched connections, so that the message thread's next call on one fails and runs the work and the end, as
        at the display's loss. When it makes no such call within the grace time, or none is watched, the process
        ends with status 1 and an ERROR line. Never returns. */
    [[noreturn]] static void cutFromAnotherThread();
};
