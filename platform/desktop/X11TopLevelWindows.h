#pragma once

#include "X11EventConnection.h"

#include <functional>
#include <vector>

/** The windows that programs create at the top of the X display's screens (children of a root window), as the X
    server announces them, and their icons. Menus, tooltips and other windows that bypass the window manager are
    left out. It opens its own connection to the display and reads its events on the message thread when the
    connection's socket has data, so nothing is polled. Without a display it reports nothing. Message thread only.
*/
class X11TopLevelWindows
{
public:
    ~X11TopLevelWindows();

    /** Starts listening; onCreated runs on the message thread with each new window's id. False without a
        display. */
    bool start (std::function<void (unsigned long window)> onCreated);
    void stop();

    /** Sets a window's icon (_NET_WM_ICON): the width, the height, then each pixel as 0xAARRGGBB, row by row. */
    void setIcon (unsigned long window, const std::vector<unsigned long>& icon);

private:
    X11EventConnection connection;
    unsigned long iconAtom = 0;
    std::function<void (unsigned long)> onCreated;
};
