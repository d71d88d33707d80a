#pragma once

struct _XDisplay;

/** Catches the X errors of the requests made during its lifetime on one connection, so a refused request
    (a key another client has grabbed, a window that is gone) is a result to check and not a fatal error.
    Installs a process-wide error handler for its lifetime: use it on the message thread only, briefly. */
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap (struct _XDisplay* display);
    ~X11ErrorTrap();

    /** Waits for the server to process every request so far; true when none of them failed since the last
        call. */
    bool succeeded();

private:
    struct _XDisplay* display;
    void (*previousHandler)();
};
