#include "ControlTestSupport.h"
#include "MenuTestSupport.h"
#include "MessagePump.h"

#include "ui/automation/JSrvr_Command_Click.h"
#include "ui/automation/JSrvr_Maps.h"
#include "ui/strip/VexaKorvalaPopup.h"
#include "ui/strip/VexaKorvalaPopupListener.h"

#include <gtest/gtest.h>

namespace
{
/** An owner with three destinations that records the choice. */
struct DestinationOwner : VexaKorvalaPopupListener
{
    void fillPopupMenu (VexaKorvalaPopup*, juce::PopupMenu& menu) override
    {
        menu.addItem (8, "Line 1");
        menu.addItem (9, "Line 2");
        menu.addItem (10, "Line 3");
    }

    void popupMenuItemChosen (VexaKorvalaPopup*, int itemId) override { chosen.push_back (itemId); }

    std::vector<int> chosen;
};
} // namespace

class VexaKorvalaPopupGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setSize (200, 100);
        window.addAndMakeVisible (popup);
        popup.setBounds (10, 10, 69, 18);
        popup.listener = &owner;
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        pumpPendingMessages();
    }

    juce::Component window;
    VexaKorvalaPopup popup { "Output assign" };
    DestinationOwner owner;
};

TEST_F (VexaKorvalaPopupGuiTest, ChosenItemGoesToTheOwner)
{
    int menuWidth = 0;
    juce::Colour background;
    auto menuWatch = whenMenuOpens (
        [&] (juce::Component& menu)
        {
            menuWidth = menu.getWidth();
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            background = snapshotOf (menu, "chooser_menu").getPixelAt (menu.getWidth() - 3, 1);
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        });
    popup.showChooser();
    ASSERT_TRUE (awaitMenuClosed());

    EXPECT_EQ (owner.chosen, std::vector<int> { 9 });
    EXPECT_GE (menuWidth, 69) << "the menu is at least as wide as the box";
    EXPECT_EQ (background, juce::Colours::black) << "the chooser's own menu look";
}

TEST_F (VexaKorvalaPopupGuiTest, DismissedMenuChoosesNothing)
{
    auto menuWatch = whenMenuOpens ([] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
    popup.showChooser();
    ASSERT_TRUE (awaitMenuClosed());

    EXPECT_TRUE (owner.chosen.empty());
}

// The UI-automation server's click runs inside a dispatched message: the menu it opens must not run a loop of its
// own in there (the framework's nested loop frees the list of callbacks that dispatch is walking). The click
// returns with the menu open, and the item chosen afterwards still reaches the owner.
TEST_F (VexaKorvalaPopupGuiTest, AClickFromInsideAMessageOpensTheMenuAndReturns)
{
    JSrvr_Command_Click click;
    bool clicked = false, openAfterClick = false;
    int result = -1;

    // Should the click wait for the menu, the menu is closed for it, so the test ends either way.
    auto menuWatch = whenMenuOpens (
        [&] (juce::Component&)
        {
            if (! clicked)
                juce::PopupMenu::dismissAllActiveMenus();
        });

    juce::MessageManager::callAsync (
        [&]
        {
            auto* data = new juce::DynamicObject();
            data->setProperty ("path", JSrvr_Maps::pathOf (&popup));
            result = click.execute (juce::var (data));
            clicked = true;
            openAfterClick = juce::Component::getCurrentlyModalComponent() != nullptr;
        });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return clicked; }));
    EXPECT_EQ (result, 0);
    ASSERT_TRUE (openAfterClick) << "the click returned only once the menu had closed";

    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (awaitMenuClosed());
    EXPECT_EQ (owner.chosen, std::vector<int> { 8 });
}
