#include "platform/desktop/DawKeystrokes.h"
#include "platform/desktop/X11KeystrokeTarget.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// Xlib's event-type macros would hide juce::KeyPress below.
constexpr int xKeyPress = KeyPress;
#undef KeyPress

namespace
{
/** The real target, with the key taken as held (JUCE's key state knows nothing of keys the test types). */
class HeldKeyTarget : public X11KeystrokeTarget
{
public:
    bool isHeld (const juce::KeyPress&) override { return true; }
};

/** A mapped top-level window of the given class that records its key events. */
struct ClassWindow
{
    ClassWindow (Display* d, const char* windowClass) : display (d)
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
            keys.emplace_back (event.type == xKeyPress, event.xkey.keycode, event.xkey.state);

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

        DawKeystrokes::setTarget (std::make_unique<HeldKeyTarget>());

        // No DAW yet: nothing is typed anywhere.
        EXPECT_FALSE (DawKeystrokes::passKeystrokeToDAW (juce::KeyPress ('a')));

        ClassWindow daw (display, DawKeystrokes::getHostWindowClasses()[2].toRawUTF8());
        ASSERT_TRUE (DawKeystrokes::passKeystrokeToDAW (juce::KeyPress ('A')));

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
        ASSERT_TRUE (DawKeystrokes::passKeystrokeToDAW (juce::KeyPress ('a')));
        EXPECT_EQ (daw.takeKeys(), (std::vector<Key> { { true, a, 0u }, { false, a, 0u } }));

        DawKeystrokes::setTarget (nullptr);
    }

    XCloseDisplay (display);
}
