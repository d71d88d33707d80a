/*
 * Turns clicks, text and named keys into XTest requests on a display connection of its own. Text
 * and named keys both end in pressKeysym, and each sequence closes with XSync, so the server has
 * processed it before the call returns. A timer uses the same connection to wake the program's
 * windows.
 */
#include "XInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XInput::XInput()
    : display (XOpenDisplay (nullptr))
{
    startTimer (50);
}

XInput::~XInput()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XInput::click (juce::Point<int> position)
{
    if (display == nullptr)
        return;

    // The motion goes first because the button events land wherever the pointer is. The last
    // argument is a delay, and CurrentTime is 0, so nothing waits; -1 means the screen the pointer
    // is on.
    XTestFakeMotionEvent (display, -1, position.x, position.y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

void XInput::type (const juce::String& text)
{
    for (auto character : text)
    {
        // For ASCII letters the keysym equals the character code, so 'A' becomes the keysym of 'a'
        // (97) with Shift held.
        const bool upper = juce::CharacterFunctions::isUpperCase (character);
        const auto keysym = character == ' ' ? (unsigned long) XK_space
                                             : (unsigned long) juce::CharacterFunctions::toLowerCase (character);
        pressKeysym (keysym, false, upper);
    }
}

void XInput::key (const char* keyName, bool withControl, bool withShift)
{
    pressKeysym (XStringToKeysym (keyName), withControl, withShift);
}

void XInput::pressKeysym (unsigned long keysym, bool withControl, bool withShift)
{
    if (display == nullptr)
        return;

    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    const auto control = XKeysymToKeycode (display, XK_Control_L), shift = XKeysymToKeycode (display, XK_Shift_L);

    if (withControl)
        XTestFakeKeyEvent (display, control, True, CurrentTime);

    if (withShift)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);

    if (withShift)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);

    if (withControl)
        XTestFakeKeyEvent (display, control, False, CurrentTime);

    XSync (display, False);
}

void XInput::timerCallback()
{
    if (display == nullptr)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom (display, "KORVALA_TEST_WAKE", False);

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        event.xclient.window = (Window) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (i)->getNativeHandle();
        // With an empty event mask the server delivers to the client that created the window,
        // whatever events it selected.
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    }

    XSync (display, False);
}
