#pragma once

#include <functional>

/** The program's connection to the X display. The window system opens the display DISPLAY names, and none at all
    when DISPLAY is unset or empty (left to itself it would try ":0", which may be another user's X server). The
    loss of the display later ends the program through the given work (X11DisplayLoss). Message thread only.
*/
class DisplayConnection
{
public:
    /** Opens the display, if one is named, and follows its loss and that of the program's other X connections: the
        work given then runs and the process ends with the status it answers. */
    static void open (std::function<int()> onLost);

    /** Stops following the loss of the display. */
    static void close();

    /** From another thread, when the message thread is caught in work that never returns to its loop: the program
        ends as at the display's loss, its work saving first, or without it when the message thread never comes
        back to the display. */
    [[noreturn]] static void endWithoutMessageThread();
};
