/*
 * Finds another program's window by its class and types keystrokes into it as if they came from
 * the keyboard. The display is opened on first need by connect and then shared by the methods
 * until the destructor closes it. A window from findWindowOfClass and a key code from
 * getKeyCodeForCharacter are what postKeyEvent takes; it moves the focus, types, waits for the
 * server and gives the focus back.
 */
#include "X11KeystrokeTarget.h"

#include "DawKeystrokes.h"
#include "X11DisplayLoss.h"
#include "X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
std::vector<Window> managedWindows (Display* display)
{
    const auto root = DefaultRootWindow (display);
    std::vector<Window> windows;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto clientList = XInternAtom (display, "_NET_CLIENT_LIST", False);

    // Success is also returned when the property is missing or has another type, so type and
    // format are checked before the data is read as windows. The length counts 32-bit units: at
    // most 65536 windows are read.
    if (XGetWindowProperty (display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count, &remaining,
                            &data)
            == Success
        && data != nullptr && type == XA_WINDOW && format == 32)
    {
        // Xlib hands over format 32 data as an array of unsigned long, which is 8 bytes an item on
        // 64-bit Linux, so a cast to a 32-bit type would misread it.
        const auto* list = reinterpret_cast<const unsigned long*> (data);
        windows.assign (list, list + count);
    }

    if (data != nullptr)
        XFree (data);

    // A list that is present but empty falls back to the root's children as well.
    if (windows.empty())
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;

        if (XQueryTree (display, root, &rootReturn, &parent, &children, &childCount) != 0 && children != nullptr)
        {
            windows.assign (children, children + childCount);
            XFree (children);
        }
    }

    return windows;
}

bool classMatches (const char* text, const juce::StringArray& windowClasses)
{
    // The true makes the comparison ignore case.
    return text != nullptr && windowClasses.contains (juce::String::fromUTF8 (text), true);
}
} // namespace

X11KeystrokeTarget::~X11KeystrokeTarget()
{
    if (display != nullptr)
    {
        X11DisplayLoss::forget (display);
        XCloseDisplay (display);
    }
}

bool X11KeystrokeTarget::connect()
{
    // A failed open leaves display null, so the next call tries again.
    if (display == nullptr)
    {
        display = XOpenDisplay (nullptr);
        X11DisplayLoss::watch (display);
    }

    return display != nullptr;
}

uint64_t X11KeystrokeTarget::findWindowOfClass (const juce::StringArray& windowClasses)
{
    if (! connect())
        return 0;

    // A window may close while it is looked at.
    X11ErrorTrap trap (display);

    for (auto window : managedWindows (display))
    {
        XClassHint hint {};

        // Zero means that the window has no WM_CLASS or is gone; there are no strings to free
        // then.
        if (XGetClassHint (display, window, &hint) == 0)
            continue;

        // Either half of WM_CLASS is enough, the class or the instance name.
        const auto matches =
            classMatches (hint.res_class, windowClasses) || classMatches (hint.res_name, windowClasses);
        XFree (hint.res_name);
        XFree (hint.res_class);

        if (matches)
            return window;
    }

    return 0;
}

uint16_t X11KeystrokeTarget::getKeyCodeForCharacter (int character)
{
    // The table is filled once and kept; after a failed read it stays empty and the next call
    // reads again.
    if (keyTable.isEmpty() && connect())
    {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes (display, &first, &last);
        auto* symbols = XGetKeyboardMapping (display, (KeyCode) first, last - first + 1, &perCode);

        if (symbols != nullptr)
        {
            // The mapping holds perCode symbols for each key code in turn: codes 8 to 255 with 7
            // symbols each make 248 * 7 = 1736 entries.
            keyTable = KeyTable::fromMapping (
                first, perCode, std::vector<unsigned long> (symbols, symbols + (last - first + 1) * perCode));
            XFree (symbols);
        }
    }

    return keyTable.getKeyCodeForCharacter (character);
}

bool X11KeystrokeTarget::postKeyEvent (uint64_t window, uint16_t keyCode, bool keyDown, uint32_t flags)
{
    if (! connect())
        return false;

    Window previousFocus = 0;
    int previousRevert = 0;
    XGetInputFocus (display, &previousFocus, &previousRevert);

    X11ErrorTrap trap (display);
    // Raises BadMatch when the window is not viewable and BadWindow when it has closed.
    XSetInputFocus (display, (Window) window, RevertToParent, CurrentTime);

    Window focus = 0;
    int revert = 0;
    // The answer comes after the server has handled the focus request, so it shows whether the
    // window really has the focus.
    XGetInputFocus (display, &focus, &revert);

    if (! trap.succeeded() || focus != (Window) window)
        return false;

    std::vector<KeyCode> modifiers;

    if ((flags & DawKeystrokes::shiftFlag) != 0)
        modifiers.push_back (XKeysymToKeycode (display, XK_Shift_L));
    // Command is typed as Control; with both flags set, Control is still pressed once.
    if ((flags & (DawKeystrokes::controlFlag | DawKeystrokes::commandFlag)) != 0)
        modifiers.push_back (XKeysymToKeycode (display, XK_Control_L));
    if ((flags & DawKeystrokes::optionFlag) != 0)
        modifiers.push_back (XKeysymToKeycode (display, XK_Alt_L));

    if (keyDown)
    {
        for (auto modifier : modifiers)
            XTestFakeKeyEvent (display, modifier, True, CurrentTime);

        XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
    }

    // Ends the keystroke of a key-down; for a key-up it is the only event sent.
    XTestFakeKeyEvent (display, keyCode, False, CurrentTime);

    // Released in reverse: Shift and Control go down in that order, then the key is typed, then
    // Control and Shift come up.
    if (keyDown)
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            XTestFakeKeyEvent (display, *modifier, False, CurrentTime);

    // The server has handed the keys out once it answers; only then does the focus go back.
    XSync (display, False);

    XSetInputFocus (display, previousFocus, previousRevert, CurrentTime);

    // Unlike the earlier returns, false here does not mean that nothing was typed: the keys are
    // already out.
    return trap.succeeded();
}
