#pragma once

/** The display's bell: what the program sounds when it refuses the user's input (a click on a window that a
    question covers, a key whose command is off). The toolkit's own alert writes a BEL byte to the standard output,
    which is the program's log, not a sound.

    Each ring goes through a connection of its own. A burst rings once: the bell sounds at most ten times a second.
    Without a display nothing happens. Message thread only. */
class X11Bell
{
public:
    static void ring();
};
