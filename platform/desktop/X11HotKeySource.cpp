/*
 * Takes three Ctrl key combinations for the whole display and turns their key events into one
 * callback per press. start opens the connection, grabs the keys, names those it could not get and
 * then listens; stop releases the grabs before it closes the connection. keyCodes, grabbed and
 * held share their index with VexaHotKeysApp::hotKeys, and grabbed decides which entries stop
 * releases and handleEvent matches.
 */
#include "X11HotKeySource.h"

#include "VexaHotKeysApp.h"
#include "X11ErrorTrap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <iostream>

namespace
{
// The grabs ignore Caps Lock and Num Lock (Mod2 on every common layout).
const unsigned int lockVariants[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };
} // namespace

X11HotKeySource::~X11HotKeySource()
{
    stop();
}

void X11HotKeySource::start (std::function<void (int)> callback)
{
    stop();
    onPress = std::move (callback);

    if (! connection.open())
    {
        sayOnce ("Global hot keys are off: there is no X display");
        return;
    }

    auto* display = connection.get();
    // With detectable repeat, a held key sends presses without releases between them.
    XkbSetDetectableAutoRepeat (display, True, nullptr);
    const auto root = DefaultRootWindow (display);

    {
        // A combination another client has grabbed comes back as a BadAccess error, on which
        // Xlib's default handler would end the program.
        X11ErrorTrap trap (display);

        for (int i = 0; i < 3; ++i)
        {
            keyCodes[i] = XKeysymToKeycode (display, VexaHotKeysApp::hotKeys[i].keySymbol);

            // 0 means that no key carries the symbol. It is also AnyKey to XGrabKey, so going on
            // would take Ctrl with every key.
            if (keyCodes[i] == 0)
                continue;

            // A grab matches the modifier state exactly: with Num Lock on, the state is
            // ControlMask | Mod2Mask, which only the third variant catches.
            for (auto variant : lockVariants)
                XGrabKey (display, keyCodes[i], ControlMask | variant, root, False, GrabModeAsync, GrabModeAsync);

            grabbed[i] = trap.succeeded();

            // Some variants may have been granted before one was refused; they go too, or the key
            // would work in some lock states only.
            if (! grabbed[i])
                for (auto variant : lockVariants)
                    XUngrabKey (display, keyCodes[i], ControlMask | variant, root);
        }
    }

    for (int i = 0; i < 3; ++i)
        if (! grabbed[i])
            sayOnce (std::string ("The global hot key ") + VexaHotKeysApp::hotKeys[i].name
                     + " is off: " + (keyCodes[i] == 0 ? "the keyboard has no such key" : "another program holds it"));

    connection.listen ([this] (XEvent& event) { handleEvent (event); });
}

void X11HotKeySource::stop()
{
    auto* display = connection.get();

    if (display == nullptr)
        return;

    const auto root = DefaultRootWindow (display);

    for (int i = 0; i < 3; ++i)
        if (grabbed[i])
            for (auto variant : lockVariants)
                XUngrabKey (display, keyCodes[i], ControlMask | variant, root);

    connection.close();

    for (int i = 0; i < 3; ++i)
        grabbed[i] = held[i] = false;
}

bool X11HotKeySource::isGrabbed (int hotKeyId) const
{
    return hotKeyId >= 0 && hotKeyId < 3 && grabbed[hotKeyId];
}

void X11HotKeySource::sayOnce (const std::string& text)
{
    if (said.insert (text).second)
        std::cout << "***** " << text << std::endl;
}

void X11HotKeySource::handleEvent (XEvent& event)
{
    if (event.type != KeyPress && event.type != KeyRelease)
        return;

    for (int i = 0; i < 3; ++i)
    {
        // Modifiers are not compared, so a release still clears held when Ctrl was let go first.
        if (! grabbed[i] || (int) event.xkey.keycode != keyCodes[i])
            continue;

        // A held key sends press, press, press, release: wasHeld is false, true, true for the
        // presses, so onPress runs once.
        const bool wasHeld = held[i];
        held[i] = event.type == KeyPress;

        if (event.type == KeyPress && ! wasHeld && onPress)
            onPress (VexaHotKeysApp::hotKeys[i].id);
    }
}
