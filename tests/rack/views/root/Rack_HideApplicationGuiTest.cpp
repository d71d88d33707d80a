/*
 * Hides and shows the program's windows with three plain JUCE windows, one of which is closed
 * beforehand. The hide has to remember which windows it hid, so that the show brings back those
 * and leaves the closed one alone.
 */
#include "MessagePump.h"

#include "rack/views/root/Rack_HideApplication.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (Rack_HideApplicationGuiTest, EveryWindowIsHiddenAndKeptAndTheShowBringsBackThoseItHid)
{
    juce::DocumentWindow first ("First", juce::Colours::black, juce::DocumentWindow::closeButton);
    juce::DocumentWindow second ("Second", juce::Colours::black, juce::DocumentWindow::closeButton);
    juce::DocumentWindow closedBefore ("Closed", juce::Colours::black, juce::DocumentWindow::closeButton);

    for (auto* window : { &first, &second, &closedBefore })
    {
        window->setBounds (100, 100, 300, 200);
        window->setVisible (window != &closedBefore);
    }

    // Both windows must really be on screen first, or the checks after the hide would prove
    // nothing.
    ASSERT_TRUE (first.isShowing() && second.isShowing());
    Rack_HideApplication();
    pumpPendingMessages();

    EXPECT_FALSE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    EXPECT_TRUE (first.isOnDesktop()) << "the windows stay and show again with the program";

    Rack_ShowApplication();
    EXPECT_TRUE (first.isShowing());
    EXPECT_TRUE (second.isShowing());
    EXPECT_FALSE (closedBefore.isVisible()) << "a window the hide did not hide stays as it was";

    // Shown once, they are not shown again by a later show.
    second.setVisible (false);
    // The first show used up the remembered windows, so a window hidden by other means stays
    // hidden.
    Rack_ShowApplication();
    EXPECT_FALSE (second.isVisible());
}
