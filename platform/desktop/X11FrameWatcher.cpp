/*
 * Reports changes of a window's frame by measuring it again after structure events. The event
 * handler notes that something happened; once the burst is read, X11FullScreen::frameOf measures
 * the frame, and onChange runs if it differs from lastFrame. expectedFrame needs no watch: it
 * measures once and, finding no frame, judges from the running window manager what to expect.
 */
#include "X11FrameWatcher.h"

#include "X11ErrorTrap.h"

#include <utility>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
/** The room a title bar and borders take in the frames of window managers that draw one around every window. */
constexpr X11FrameWatcher::Frame plausibleFrame { 6, 32, 6, 6 };

/** A connection of its own to the display for one question. */
class OneQuestion
{
public:
    OneQuestion()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~OneQuestion()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    OneQuestion (const OneQuestion&) = delete;
    OneQuestion& operator= (const OneQuestion&) = delete;

    Display* const display;
};

/** The window a window property names, or 0. */
Window windowProperty (Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window found = 0;

    // Asks for one 32-bit unit. Xlib returns format 32 data as an array of long, the width of
    // Window, so the cast also holds where long has 64 bits. A missing property or one of another
    // type gives 0.
    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                            &data)
            == Success
        && data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<const Window*> (data);

    if (data != nullptr)
        XFree (data);

    return found;
}

/** Whether a window manager runs that does not follow EWMH: one holds the root's redirection of its children,
    and no window names itself as the EWMH window manager's check window. */
bool framesWithoutTelling (Display* display)
{
    X11ErrorTrap trap (display);
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};

    // One client at a time can hold this redirection on the root, and a window manager needs it,
    // so a clear bit means that none runs.
    if (XGetWindowAttributes (display, root, &attributes) == 0
        || (attributes.all_event_masks & SubstructureRedirectMask) == 0)
        return false;

    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = windowProperty (display, root, check);
    // The root's property alone proves little, as it can outlast its manager. If it names window
    // 0x400001, that window's own property must also say 0x400001.
    const auto follows = named != 0 && windowProperty (display, named, check) == named;
    // A failed request, such as one on a named window that is gone, makes the answer false.
    return trap.succeeded() && ! follows;
}
} // namespace

X11FrameWatcher::~X11FrameWatcher()
{
    stop();
}

bool X11FrameWatcher::start (std::uint64_t window, std::function<void (Frame)> callback)
{
    stop();

    if (window == 0 || ! connection.open())
        return false;

    auto* display = connection.get();
    {
        // The block ends this trap before frameOf sets its own, since both use the same
        // process-wide state. XSelectInput itself does not tell that the window is gone; the trap
        // does.
        X11ErrorTrap trap (display);
        XSelectInput (display, (Window) window, StructureNotifyMask);

        if (! trap.succeeded())
        {
            connection.close();
            return false;
        }
    }

    watched = window;
    // Measured after the events were selected, so a frame that changes from here on still brings
    // an event.
    lastFrame = X11FullScreen::frameOf (window);
    onChange = std::move (callback);
    connection.listen (
        [this] (XEvent& event)
        {
            // These events also come for plain moves and resizes, so they call for a new
            // measurement, not a report.
            changed =
                changed || event.type == ReparentNotify || event.type == ConfigureNotify || event.type == MapNotify;

            // Marks the window as gone, so that the handler below stops the watch instead of
            // measuring a dead id.
            if (event.type == DestroyNotify)
                watched = 0;
        },
        [this]
        {
            if (watched == 0)
            {
                stop();
                return;
            }

            if (! std::exchange (changed, false))
                return;

            const auto frame = X11FullScreen::frameOf (watched);

            // The new frame is stored before the call. A resize that leaves the frame at 6, 32, 6,
            // 6 compares equal and reports nothing.
            if (frame != std::exchange (lastFrame, frame) && onChange)
                onChange (frame);
        });
    return true;
}

void X11FrameWatcher::stop()
{
    connection.close();
    watched = 0;
    lastFrame = {};
    changed = false;
    onChange = nullptr;
}

X11FrameWatcher::Frame X11FrameWatcher::expectedFrame (std::uint64_t window)
{
    const auto frame = X11FullScreen::frameOf (window);

    // All zeros stands for no frame, which is also what frameOf gives when it cannot measure.
    if (frame != Frame())
        return frame;

    const OneQuestion question;
    return question.display != nullptr && framesWithoutTelling (question.display) ? plausibleFrame : Frame();
}
