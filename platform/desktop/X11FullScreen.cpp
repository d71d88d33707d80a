/*
 * Holds two one-shot exchanges with the X server, each on its own connection under an
 * X11ErrorTrap. request writes the decoration hints, then asks for full screen in one of two ways,
 * depending on whether the window is mapped. frameOf climbs the window tree to the root's child
 * and works out the frame from the geometry of both windows. The connection is declared before the
 * trap, so the trap's last XSync still finds the display open.
 */
#include "X11FullScreen.h"

#include "X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
/** A connection of its own to the display for one request. */
class Connection
{
public:
    Connection()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    Display* const display;
};

// Looks for an atom among the first 64 of a property. A missing property comes back with type 0
// and so counts as not found.
bool hasAtom (Display* display, Window window, Atom property, Atom wanted)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;

    if (XGetWindowProperty (display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr && type == XA_ATOM && format == 32)
    {
        const auto* atoms = reinterpret_cast<const Atom*> (data);

        for (unsigned long i = 0; i < count && ! found; ++i)
            found = atoms[i] == wanted;
    }

    if (data != nullptr)
        XFree (data);

    return found;
}
} // namespace

bool X11FullScreen::request (std::uint64_t windowId)
{
    const Connection connection;
    auto* display = connection.display;

    // Tested before the trap is made, as its constructor already calls XSync on the display.
    if (display == nullptr || windowId == 0)
        return false;

    const auto window = (Window) windowId;
    X11ErrorTrap trap (display);
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, window, &attributes) == 0 || ! trap.succeeded())
        return false;

    // No decorations: flags "decorations" (2), functions 0, decorations 0.
    const auto motifHints = XInternAtom (display, "_MOTIF_WM_HINTS", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the elements
    // must not be a fixed 32-bit type.
    long hints[5] = { 2, 0, 0, 0, 0 };
    XChangeProperty (display, window, motifHints, motifHints, 32, PropModeReplace,
                     reinterpret_cast<unsigned char*> (hints), 5);

    const auto state = XInternAtom (display, "_NET_WM_STATE", False);
    const auto fullScreen = XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", False);

    // Appending keeps the states the window already has, and the hasAtom test keeps a repeated
    // request from adding the atom twice.
    if (attributes.map_state == IsUnmapped)
    {
        // Read by the window manager when the window is mapped.
        if (! hasAtom (display, window, state, fullScreen))
            XChangeProperty (display, window, state, XA_ATOM, 32, PropModeAppend,
                             reinterpret_cast<const unsigned char*> (&fullScreen), 1);
    }
    else
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = (long) fullScreen;
        event.xclient.data.l[3] = 1; // from an application
        // The event names the window but goes to the root, where the window manager holds the
        // redirection and receives it. data.l[2] stays 0 because a single state is changed.
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                    &event);
    }

    // Also pushes the requests out before the connection closes. True means that the server
    // accepted them, not that the window manager has acted on them.
    return trap.succeeded();
}

X11FullScreen::Frame X11FullScreen::frameOf (std::uint64_t windowId)
{
    const Connection connection;
    auto* display = connection.display;
    Frame frame;

    if (display == nullptr || windowId == 0)
        return frame;

    X11ErrorTrap trap (display);
    const auto root = DefaultRootWindow (display);
    auto window = (Window) windowId;
    Window top = window;

    // Up to the ancestor that is a child of the root: the window manager's frame, or the window itself.
    for (;;)
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, top, &rootReturn, &parent, &children, &count) == 0)
            return frame;

        // XQueryTree allocates the list of children even though just the parent is wanted, so it
        // is freed on each step up.
        if (children != nullptr)
            XFree (children);

        // The parent is 0 when top is itself the root. With a window inside a holder inside a
        // frame, the climb ends at the frame, not at the holder.
        if (parent == root || parent == 0)
            break;

        top = parent;
    }

    if (top == window)
        return frame;

    XWindowAttributes inner {}, outer {};
    int x = 0, y = 0;
    Window child = 0;

    // x and y become the window's origin measured from inside top's border. A window that vanished
    // meanwhile leaves the frame at zeros.
    if (XGetWindowAttributes (display, window, &inner) == 0 || XGetWindowAttributes (display, top, &outer) == 0
        || XTranslateCoordinates (display, window, top, 0, 0, &x, &y, &child) == 0 || ! trap.succeeded())
        return frame;

    // The frame's outer size includes its border.
    const int outerWidth = outer.width + 2 * outer.border_width, outerHeight = outer.height + 2 * outer.border_width;
    // An 800x600 window at 5, 30 in an 810x635 frame with border 1: the outer size is 812x637,
    // left is 6, top 31, right 812 - 6 - 800 = 6 and bottom 637 - 31 - 600 = 6.
    frame.left = x + outer.border_width;
    frame.top = y + outer.border_width;
    frame.right = outerWidth - frame.left - inner.width;
    frame.bottom = outerHeight - frame.top - inner.height;
    return frame;
}
