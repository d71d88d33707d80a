/*
 * Tests the global hot keys against a running X server, with real key events made through XTest.
 * Keyboard is a separate client, so its keys reach X11HotKeySource through the server's grabs, as
 * a user's would. The ids reported are 0 for Ctrl+F10, 1 for Ctrl+F12 and 2 for Ctrl+F11. Reports
 * come in through the message loop, so a test types first and then pumps messages until the
 * expected number is there.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/VexaHotKeysApp.h"
#include "platform/desktop/X11HotKeySource.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
/** A second client on the display that types with XTest and may hold grabs of its own. */
class Keyboard
{
public:
    Keyboard()
        : display (XOpenDisplay (nullptr))
    {
    }
    ~Keyboard() { XCloseDisplay (display); }

    // Presses Ctrl before the key and lets it go after, so the key goes down with the modifier
    // set. With release false the key itself stays down.
    void type (KeySym key, bool withControl, bool release = true)
    {
        const auto control = XKeysymToKeycode (display, XK_Control_L);
        const auto code = XKeysymToKeycode (display, key);

        if (withControl)
            XTestFakeKeyEvent (display, control, True, CurrentTime);

        XTestFakeKeyEvent (display, code, True, CurrentTime);

        if (release)
            XTestFakeKeyEvent (display, code, False, CurrentTime);

        if (withControl)
            XTestFakeKeyEvent (display, control, False, CurrentTime);

        // Waits until the server has handled the events, so the keys are in effect when this
        // returns.
        XSync (display, False);
    }

    void release (KeySym key)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), False, CurrentTime);
        XSync (display, False);
    }

    Display* display;
};
} // namespace

TEST (X11HotKeySourceGuiTest, GrabbedKeysArriveOnTheMessageThread)
{
    X11HotKeySource source;
    std::vector<int> pressed;
    source.start (
        [&pressed] (int id)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            pressed.push_back (id);
        });

    // Without all three grabs the wait below would run out with no hint of the cause.
    ASSERT_TRUE (testAccess (source).isGrabbed (0) && testAccess (source).isGrabbed (1)
                 && testAccess (source).isGrabbed (2));

    Keyboard keyboard;
    keyboard.type (XK_F10, true);
    keyboard.type (XK_F10, false); // without Ctrl: not a hot key
    keyboard.type (XK_F12, true);
    keyboard.type (XK_F11, true);
    ASSERT_TRUE (pumpMessagesUntil ([&pressed] { return pressed.size() >= 3; }));
    // Had F10 without Ctrl been reported, a second 0 would stand before the 1.
    EXPECT_EQ (pressed, (std::vector<int> { 0, 1, 2 }));

    source.stop();
    // Typed while no source is running; neither key may show up in the next one.
    keyboard.type (XK_F10, true);
    keyboard.type (XK_F12, true);

    // Grabs are gone after stop: a fresh source gets them all again and sees only what comes after.
    X11HotKeySource next;
    pressed.clear();
    next.start ([&pressed] (int id) { pressed.push_back (id); });
    EXPECT_TRUE (testAccess (next).isGrabbed (0));
    keyboard.type (XK_F11, true);
    ASSERT_TRUE (pumpMessagesUntil ([&pressed] { return ! pressed.empty(); }));
    EXPECT_EQ (pressed, std::vector<int> { 2 });
}

TEST (X11HotKeySourceGuiTest, KeyHeldByAnotherProgramStaysOffAndTheRestWork)
{
    Keyboard other;
    const auto root = DefaultRootWindow (other.display);
    const auto f10 = XKeysymToKeycode (other.display, XK_F10);
    // The server gives a key combination to one client at a time, so the source's own request for
    // Ctrl+F10 will be refused.
    XGrabKey (other.display, f10, ControlMask, root, False, GrabModeAsync, GrabModeAsync);
    // The grab must be in place at the server before the source asks for the same key.
    XSync (other.display, False);

    X11HotKeySource source;
    std::vector<int> pressed;
    // Captures the output of start alone, where the refused key is announced.
    testing::internal::CaptureStdout();
    source.start ([&pressed] (int id) { pressed.push_back (id); });
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_FALSE (testAccess (source).isGrabbed (0));
    EXPECT_TRUE (testAccess (source).isGrabbed (1));
    EXPECT_NE (output.find ("Ctrl+F10 is off"), std::string::npos) << output;

    // A held key reports one press, however long the key repeats.
    Keyboard keyboard;
    keyboard.type (XK_F12, true, false);
    keyboard.type (XK_F12, true, false);
    keyboard.release (XK_F12);
    // F11 marks the end: once it arrives, the F12 presses before it have been dealt with, and a
    // second report would have made the list 1, 1.
    keyboard.type (XK_F11, true);
    ASSERT_TRUE (pumpMessagesUntil ([&pressed] { return pressed.size() >= 2; }));
    EXPECT_EQ (pressed, (std::vector<int> { 1, 2 }));

    // The display outlives this test: every key it touched is left up for the tests after it.
    for (const auto key : { XK_F10, XK_F11, XK_F12, XK_Control_L })
        keyboard.release (key);
}
