#pragma once

#include "X11EventConnection.h"
#include "X11FullScreen.h"

#include <cstdint>
#include <functional>

/** Tells when the window manager puts a frame around a top-level window or changes it, as the X server announces
    it (the window is reparented, moved in its frame or resized), through a connection of its own whose events are
    read on the message thread: nothing is polled. Without a display it reports nothing. Message thread only. */
class X11FrameWatcher
{
public:
    using Frame = X11FullScreen::Frame;

    ~X11FrameWatcher();

    /** Starts watching a window (stopping any other); onChange runs with the window's frame each time it differs
        from the frame it had when the watch started or at the last report. False without a display or window. */
    bool start (std::uint64_t window, std::function<void (Frame)> onChange);
    void stop();

    /** The window watched; 0 for none. */
    std::uint64_t getWindow() const noexcept { return watched; }

    /** The frame a window has, or, while it has none, the frame it may get once shown: none where no window
        manager runs or where the one that runs follows EWMH (it is asked for windows without decorations and
        says what frame it gives them), else room for a title bar and borders, as a window manager that frames
        every window without telling may put around it. In pixels of the screen. */
    static Frame expectedFrame (std::uint64_t window);

private:
    X11EventConnection connection;
    std::uint64_t watched = 0;
    Frame lastFrame;
    bool changed = false;
    std::function<void (Frame)> onChange;
};
