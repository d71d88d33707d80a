#pragma once

#include <functional>

struct _XDisplay;
union _XEvent;

/** A connection of its own to the X display whose events are read on the message thread when its socket has
    data, so nothing is polled. Its loss is the program's end, as X11DisplayLoss handles it. Message thread only. */
class X11EventConnection
{
public:
    ~X11EventConnection();

    /** Opens the connection; false without a display. */
    bool open();

    /** Hands each event that arrives to onEvent, then runs afterEvents once the events that were waiting have all
        been handed over. */
    void listen (std::function<void (union _XEvent&)> onEvent, std::function<void()> afterEvents = {});

    /** Stops listening and closes the connection. */
    void close();

    struct _XDisplay* get() const noexcept { return display; }

private:
    void readEvents();

    struct _XDisplay* display = nullptr;
    std::function<void (union _XEvent&)> onEvent;
    std::function<void()> afterEvents;
};
