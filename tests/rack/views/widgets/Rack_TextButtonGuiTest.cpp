/*
 * Checks on a real desktop window what a click does to a text button that has a menu owner. While
 * the button is on, the click has the owner fill a popup menu and leaves the toggle alone; while
 * it is off, the same click toggles it. The recording owner counts the fills, closes its menu by a
 * timer and keeps the ids it is handed, so the test needs no user.
 */
#include "MessagePump.h"
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "rack/views/widgets/Rack_TextButtonMenuOwner.h"

namespace
{
class RecordingMenuOwner : public Rack_TextButtonMenuOwner
{
public:
    void FillMenu (Rack_TextButton&, juce::PopupMenu& menu) override
    {
        ++fills;
        menu.addItem (1, "One");
        menu.addItem (2, "Two");
        // Dismissed while the menu is open, as a click elsewhere would.
        ++pendingDismissals;
        // The menu needs the message loop to close, so the dismissal is delayed until the test is
        // pumping messages. The lambda keeps a plain pointer to this owner, which therefore has to
        // outlive it.
        juce::Timer::callAfterDelay (100,
                                     [this]
                                     {
                                         juce::PopupMenu::dismissAllActiveMenus();
                                         --pendingDismissals;
                                     });
    }

    void MenuItemChosen (Rack_TextButton&, int itemId) override { chosen.push_back (itemId); }

    int fills = 0;
    // Raised when a dismissal is scheduled and lowered when it has run; 0 means that no timer call
    // refers to this object any more.
    int pendingDismissals = 0;
    std::vector<int> chosen;
};

class Rack_TextButtonGuiTest : public RackViewsFixture
{
};
} // namespace

TEST_F (Rack_TextButtonGuiTest, ToggledOnButtonWithAMenuOwnerOpensItsMenuInsteadOfToggling)
{
    Rack_LookAndFeel lookAndFeel;
    Rack_LookAndFeel::SetColourScheme (lookAndFeel);
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (100, 100, 400, 200);
    Rack_TextButton button ("CLOCK");
    button.setClickingTogglesState (true);
    button.setToggleState (true, juce::dontSendNotification);
    RecordingMenuOwner owner;
    button.menuOwner = &owner;
    window.addAndMakeVisible (button);
    button.setBounds (10, 10, 192, 60);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &button, &button, now, centre, now, 1, false);
    button.mouseDown (press);
    button.mouseUp (press);
    EXPECT_EQ (owner.fills, 1);
    // The menu reports its result later, through the message loop, whereas the fill above is
    // counted right after the click.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! owner.chosen.empty(); }));
    EXPECT_EQ (owner.chosen, std::vector<int> ({ 0 })) << "a dismissed menu hands 0 to the owner";
    EXPECT_TRUE (button.getToggleState()) << "the press did not toggle";

    button.setToggleState (false, juce::dontSendNotification);
    button.mouseDown (press);
    button.mouseUp (press);
    EXPECT_EQ (owner.fills, 1) << "switched off, the button is an ordinary button";
    EXPECT_TRUE (button.getToggleState());

    window.removeChildComponent (&button);
    window.setLookAndFeel (nullptr);
    // The owner is a local variable, so the test must not return while a delayed dismissal still
    // points to it.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return owner.pendingDismissals == 0; }));
}
