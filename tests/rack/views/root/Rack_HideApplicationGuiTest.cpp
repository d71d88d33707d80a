#include "MessagePump.h"

#include "rack/views/root/Rack_HideApplication.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (Rack_HideApplicationGuiTest, EveryWindowIsHiddenAndKept)
{
    juce::DocumentWindow first ("First", juce::Colours::black, juce::DocumentWindow::closeButton);
    juce::DocumentWindow second ("Second", juce::Colours::black, juce::DocumentWindow::closeButton);

    for (auto* window : { &first, &second })
    {
        window->setBounds (100, 100, 300, 200);
        window->setVisible (true);
    }

    ASSERT_TRUE (first.isShowing() && second.isShowing());
    Rack_HideApplication();
    pumpPendingMessages();

    EXPECT_FALSE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    EXPECT_TRUE (first.isOnDesktop()) << "the windows stay and show again with the program";

    second.setVisible (true);
    EXPECT_TRUE (second.isShowing());
}
