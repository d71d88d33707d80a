#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/DawKeystrokes.h"
#include "platform/desktop/X11KeystrokeTarget.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace
{
/** A mapped top-level window of the given class that records its key events. */
struct ClassWindow
{
    ClassWindow (Display* d, const char* windowClass)
        : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 50, 50, 0, 0, 0);
        XClassHint hint { const_cast<char*> (windowClass), const_cast<char*> (windowClass) };
        XSetClassHint (display, window, &hint);
        XSelectInput (display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow (display, window);

        XEvent event;
        do
            XWindowEvent (display, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }

    ~ClassWindow() { XDestroyWindow (display, window); }

    /** The key events that have arrived, as (press?, key code, state). */
    std::vector<std::tuple<bool, unsigned int, unsigned int>> takeKeys()
    {
        XSync (display, False);
        std::vector<std::tuple<bool, unsigned int, unsigned int>> keys;
        XEvent event;

        while (XCheckWindowEvent (display, window, KeyPressMask | KeyReleaseMask, &event))
            keys.emplace_back (event.type == KeyPress, event.xkey.keycode, event.xkey.state);

        return keys;
    }

    Display* display;
    Window window;
};
} // namespace

TEST (X11KeystrokeTargetGuiTest, KeysReachTheDawWindowOnly)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    {
        ClassWindow mine (display, "Korvala");
        XSetInputFocus (display, mine.window, RevertToParent, CurrentTime);
        XSync (display, False);

        DawKeystrokes::TestAccess::setTarget (std::make_unique<X11KeystrokeTarget>());

        // No DAW yet: nothing is typed anywhere.
        EXPECT_FALSE (DawKeystrokes::passKeystrokeToDAW ({ 'a', 0, true }));

        ClassWindow daw (display, DawKeystrokes::getHostWindowClasses()[2].toRawUTF8());
        ASSERT_TRUE (DawKeystrokes::passKeystrokeToDAW ({ 'A', 0, true }));

        // Shift goes down around the key, and everything comes up again.
        const unsigned int a = XKeysymToKeycode (display, XK_a), shift = XKeysymToKeycode (display, XK_Shift_L);
        using Key = std::tuple<bool, unsigned int, unsigned int>;
        EXPECT_EQ (daw.takeKeys(), (std::vector<Key> { { true, shift, 0u },
                                                       { true, a, (unsigned int) ShiftMask },
                                                       { false, a, (unsigned int) ShiftMask },
                                                       { false, shift, (unsigned int) ShiftMask } }));

        // The focus went back, and the window that had it saw no key.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        EXPECT_EQ (focus, mine.window);
        EXPECT_TRUE (mine.takeKeys().empty());

        // The shift is released again: a plain key now carries no modifier.
        ASSERT_TRUE (DawKeystrokes::passKeystrokeToDAW ({ 'a', 0, true }));
        EXPECT_EQ (daw.takeKeys(), (std::vector<Key> { { true, a, 0u }, { false, a, 0u } }));

        DawKeystrokes::TestAccess::setTarget (nullptr);
    }

    XCloseDisplay (display);
}
