/*
 * Reads and paints screen pixels directly on the X server, mostly over a short-lived connection
 * opened for the one call. A normal grab first pumps messages until the windows have painted, then
 * synchronises the framework's connection, and only then reads the root window. The event check
 * joins these parts: it paints a mark, asks the server for an exposure there, and pumps messages
 * until the mark is gone.
 */
#include "ScreenPixels.h"
#include "MessagePump.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
int paintsInFlight (juce::ComponentPeer& peer)
{
    return juce::XWindowSystem::getInstance()->getNumPaintsPendingForWindow (
        (::Window) (juce::pointer_sized_uint) peer.getNativeHandle());
}

// Paints every window's pending repaints now and waits until the X server has drawn them. A window still
// waiting for its last picture to be drawn paints nothing, so it counts as done only once it painted with
// nothing in flight before and after.
void paintPendingRepaints()
{
    pumpPendingMessages();
    pumpMessagesUntil (
        []
        {
            bool done = true;

            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            {
                auto& peer = *juce::ComponentPeer::getPeer (i);
                const bool idleBefore = paintsInFlight (peer) == 0;
                peer.performAnyPendingRepaintsNow();
                // The repaint above runs before this test, so one busy window does not keep the
                // others from painting in the same pass.
                done = done && idleBefore && paintsInFlight (peer) == 0;
            }

            return done;
        });

    // The grab reads over another connection, and X keeps no order between connections. Without
    // this round trip it could see the screen before the paint requests were carried out.
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        juce::X11Symbols::getInstance()->xSync (display, False);
}
} // namespace

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    paintPendingRepaints();
    return grabScreenAreaAsItIs (area);
}

juce::Image grabScreenAreaAsItIs (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);

    // X rejects an image of zero width or height, so an empty area gives a null image without
    // asking.
    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    juce::Image result;

    if (XImage* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                               (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int xPos = 0; xPos < area.getWidth(); ++xPos)
            {
                // Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest 8:
                // 0xff8040 gives 255, 128, 64.
                const auto pixel = XGetPixel (x, xPos, y);
                result.setPixelAt (xPos, y,
                                   juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                 (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
            }

        XDestroyImage (x);
    }

    XCloseDisplay (display);
    return result;
}

void paintScreenArea (juce::Rectangle<int> area, juce::Colour colour)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    XGCValues values {};
    // Drawing on the root window is normally clipped by the windows above it; this mode draws
    // through them.
    values.subwindow_mode = IncludeInferiors;
    values.foreground =
        ((unsigned long) colour.getRed() << 16) | ((unsigned long) colour.getGreen() << 8) | colour.getBlue();
    const auto root = DefaultRootWindow (display);
    GC gc = XCreateGC (display, root, GCSubwindowMode | GCForeground, &values);
    XFillRectangle (display, root, gc, area.getX(), area.getY(), (unsigned) area.getWidth(),
                    (unsigned) area.getHeight());
    XFreeGC (display, gc);
    // Waits until the fill is done, because callers go on to use other connections.
    XSync (display, False);
    XCloseDisplay (display);
}

bool handleWindowEventsSentSoFar (juce::Component& component)
{
    auto* peer = component.getPeer();
    Display* display = XOpenDisplay (nullptr);

    if (peer == nullptr || display == nullptr)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return false;
    }

    const auto centre = component.getLocalBounds().getCentre();
    // The exposure needs coordinates within the native window, while painting and grabbing need
    // screen coordinates.
    const auto point = peer->getComponent().getLocalPoint (&component, centre);
    const auto onScreen = juce::Rectangle<int> (1, 1).withPosition (component.localPointToGlobal (centre));
    const juce::Colour mark (0xffff00ff);
    paintScreenArea (onScreen, mark);
    // The mark must already be on the screen here: a repaint that came before it would leave it
    // standing, and the wait below would fail.
    XClearArea (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), point.x, point.y, 1, 1, True);
    XSync (display, False);
    XCloseDisplay (display);

    // Grabs without pumping, since this condition already runs inside the message loop. The mark
    // is opaque because pixels of an RGB image read back with full alpha.
    return pumpMessagesUntil ([&] { return grabScreenAreaAsItIs (onScreen).getPixelAt (0, 0) != mark; });
}
