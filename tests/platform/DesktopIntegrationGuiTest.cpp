/*
 * Runs against a real X display: a second X client takes the focus from the test's windows, then
 * activateApplication has to bring them back with their stacking kept and the hidden one still
 * hidden.
 */
#include "platform/desktop/DesktopIntegration.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST (DesktopIntegrationGuiTest, ActivationRaisesEveryWindowAndFocusesTheFrontOne)
{
    juce::Component back, front, hidden;

    for (auto* window : { &back, &front, &hidden })
    {
        window->setBounds (100, 100, 200, 150);
        window->setWantsKeyboardFocus (true);
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    back.setVisible (true);
    front.setVisible (true);
    front.toFront (false);

    // Another program's window takes the focus.
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto other = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 50, 50, 0, 0, 0);
    XMapRaised (display, other);
    XSync (display, False);
    // X refuses the focus to a window that is not viewable, so the mapping is synced first.
    XSetInputFocus (display, other, RevertToParent, CurrentTime);
    XSync (display, False);
    // The focus loss reaches JUCE as an event, so messages must be pumped before it shows.
    ASSERT_TRUE (pumpMessagesUntil ([&front] { return ! front.hasKeyboardFocus (true); }));

    DesktopIntegration::activateApplication();

    auto& desktop = juce::Desktop::getInstance();
    const auto count = desktop.getNumComponents();
    ASSERT_GE (count, 2);
    // JUCE lists desktop components from back to front, so the last is the frontmost.
    EXPECT_EQ (desktop.getComponent (count - 1), &front);
    EXPECT_TRUE (pumpMessagesUntil ([&front] { return front.hasKeyboardFocus (true); }));
    EXPECT_FALSE (hidden.isVisible());

    XDestroyWindow (display, other);
    XCloseDisplay (display);
}
