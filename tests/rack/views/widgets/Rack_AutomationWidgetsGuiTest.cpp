/*
 * Runs the rack's combo box, hover popup and list box in a real desktop window and checks them as
 * an automation client or test tool meets them. The fixture builds the window with the box and the
 * popup in it; the first test then drives both through a server and a client connection, while the
 * others call the components directly. The popup keeps no choice of its own here: the current item
 * lives in the owner, so the tests read the owner's fields to see what a command or a press did.
 * The code that must run while the popup's menu is open is handed to the owner and posted from its
 * fill.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/rack/views/AutomationClient.h"
#include "tests/rack/views/RackViewsFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_HoverPopup.h"
#include "rack/views/widgets/Rack_HoverPopupOwner.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListOwner.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "ui/automation/JSrvr_Server.h"

#include <utility>

namespace
{
/** A view chooser's owner: items 1 "Inserts" and 2 "Gains" around a separator; it records the choices. */
class ViewOwner : public Rack_HoverPopupOwner
{
public:
    void FillPopupMenu (Rack_HoverPopup&, juce::PopupMenu& menu) override
    {
        // Each build of the menu counts, so a test can tell a press that opened the menu from one
        // that was ignored.
        ++fills;

        // The exchange empties onFill as it hands the function over, so a second fill posts
        // nothing. callAsync queues the call for the message loop, which gets to it only after
        // this method has returned the filled menu.
        if (onFill)
            juce::MessageManager::callAsync (std::exchange (onFill, nullptr));

        // The custom component draws the row, so the text is passed again as the item's title for
        // the menu itself. The component's last argument is true for the current choice alone:
        // with current at 2, only "GAINS" gets it.
        menu.addCustomItem (1, std::make_unique<Rack_HoverPopup::Item> ("INSERTS", nullptr, current == 1), nullptr,
                            "INSERTS");
        menu.addSeparator();
        menu.addCustomItem (2, std::make_unique<Rack_HoverPopup::Item> ("GAINS", nullptr, current == 2), nullptr,
                            "GAINS");
    }

    // The chosen ID becomes the current one, so the next state read and the next fill both answer
    // with it.
    void PopupItemChosen (Rack_HoverPopup&, int itemId) override { current = itemId; }
    int GetCurrentItemId (Rack_HoverPopup&) override { return current; }
    juce::String GetItemText (Rack_HoverPopup&, int itemId) override { return itemId == 1 ? "INSERTS" : "GAINS"; }

    int fills = 0, current = 1;
    std::function<void()> onFill; ///< posted once, so it runs while the list is open
};

class Rack_AutomationWidgetsGuiTest : public RackViewsFixture
{
protected:
    Rack_AutomationWidgetsGuiTest()
    {
        // The in-process backend has to be in place before a test calls server.start().
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        // Children without a look of their own take their parent's, so setting it on the window
        // covers both the box and the popup.
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (50, 50, 700, 200);
        box.addItem ("44.1 kHz", 1);
        box.addItem ("48 kHz", 2);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setComponentID ("Sample Rate");
        window.addAndMakeVisible (box);
        box.setBounds (20, 20, 300, 50);
        popup.SetText ("INSERTS");
        popup.SetIcon (Rack_Images::GetDrawable (Rack_Image_NavInserts));
        window.addAndMakeVisible (popup);
        popup.setBounds (360, 10, 180, 120);
        // The window needs a place on the desktop before a menu can be opened from a component
        // inside it.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~Rack_AutomationWidgetsGuiTest() override
    {
        // The server is stopped while the window, box and popup it can reach still exist; the
        // members are destroyed only after this body.
        server.stop();
        window.setLookAndFeel (nullptr);
    }

    // The order of these members matters: the look comes before the components that use it and the
    // owner before the popup that takes its address, so each is destroyed after its users.
    Rack_LookAndFeel lookAndFeel;
    juce::Component window;
    Rack_ComboBox box;
    ViewOwner owner;
    Rack_HoverPopup popup { &owner };
    JSrvr_Server server { 0 };
};
} // namespace

TEST_F (Rack_AutomationWidgetsGuiTest, AnAutomationClientReadsTheChoicesAndChoosesAsAUserWould)
{
    // The setting is saved to the file before start(), so a server that reads the file finds
    // itself enabled.
    auto settings = Ntwk_OpenSettingsFile ("Juce Server");
    settings->setValue ("ENABLE", true);
    ASSERT_TRUE (settings->saveIfNeeded());
    ASSERT_TRUE (server.start());
    AutomationClient client (server.getPort());
    ASSERT_TRUE (client.isConnected());

    int changes = 0;
    box.onChange = [&] { ++changes; };
    const auto boxPath = JSrvr_Maps::pathOf (&box);
    // Each command is followed by one next(), which takes its reply; leaving one out would pair
    // later checks with the wrong reply.
    client.send ("get " + boxPath + "/state");
    const auto state = client.next()["data"];
    EXPECT_EQ ((int) state["value"], 1);
    ASSERT_EQ (state["values"].size(), 2);
    EXPECT_EQ (state["values"][1]["string"].toString(), "48 kHz");

    // The reply is awaited before the box is read, since the command is carried out on the
    // server's side of the connection.
    client.send ("set " + boxPath + "/state 2");
    client.next();
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (changes, 1);
    // The box holds only the IDs 1 and 2, so 9 is refused with an error text and the selection
    // stays at 2.
    client.send ("set " + boxPath + "/state 9");
    EXPECT_TRUE (client.next()["data"].toString().contains ("2001"));
    EXPECT_EQ (box.getSelectedId(), 2);

    const auto popupPath = JSrvr_Maps::pathOf (&popup);
    client.send ("get " + popupPath + "/state");
    const auto popupState = client.next()["data"];
    // The value is the owner's current item, which starts at 1.
    EXPECT_EQ ((int) popupState["value"], 1);
    EXPECT_EQ (popupState["values"].size(), 2) << "the separator is no item";
    client.send ("set " + popupPath + "/state 2");
    client.next();
    EXPECT_EQ (owner.current, 2);
}

TEST_F (Rack_AutomationWidgetsGuiTest, APopupOpensOnlyOnAPressAndIgnoresASecondPressWhileOpen)
{
    const auto centre = popup.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // One hand-made event at the popup's centre serves as both the hover and the press.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0, 0,
                                  &popup, &popup, now, centre, now, 1, false);
    popup.mouseEnter (press);
    EXPECT_FALSE (testAccess (popup).IsShowing()) << "hovering opens nothing";
    EXPECT_EQ (owner.fills, 0);

    juce::Image open;
    // Runs from the message loop once the menu has been filled. It presses again, takes the
    // picture and then closes the menu, in that order, because the first two need the menu open.
    owner.onFill = [&]
    {
        EXPECT_TRUE (testAccess (popup).IsShowing());
        popup.mouseDown (press);
        EXPECT_EQ (owner.fills, 1) << "a second press while the list is open does nothing";
        open = window.createComponentSnapshot (window.getLocalBounds());

        writeSnapshot (open, "rack-combo-and-popup");

        // Closing the menu from here is what lets the wait at the end of the test finish.
        juce::PopupMenu::dismissAllActiveMenus();
    };
    popup.mouseDown (press);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! testAccess (popup).IsShowing(); }));
    EXPECT_EQ (owner.fills, 1);
    EXPECT_EQ (owner.current, 1) << "a dismissed list chooses nothing";
    // The image becomes valid only inside the callback, so this also proves that the callback ran.
    EXPECT_TRUE (open.isValid());
}

TEST_F (Rack_AutomationWidgetsGuiTest, AListsRowsGoByTheirTextsSoATestToolFindsARowToClick)
{
    Rack_ListOwner listOwner;
    juce::StringArray texts { "000 - Live", "001 - Verse" };
    Rack_ListBox list (listOwner, texts);
    window.addAndMakeVisible (list);
    list.setBounds (560, 10, 130, 180);
    list.updateContent();

    // The list hands out the custom component it put into a row; the component around it is the
    // framework's row, and that is the one asked for its name. With no component for the row the
    // name stays empty.
    const auto nameOfRow = [&] (int row)
    {
        auto* custom = list.getComponentForRowNumber (row);
        auto* rowComponent = custom != nullptr ? custom->getParentComponent() : nullptr;
        juce::String name;

        if (rowComponent != nullptr)
            JSrvr_Object::forComponent (rowComponent).getStringProperty (rowComponent, kJSrvrPropName, name);

        return name;
    };

    EXPECT_EQ (nameOfRow (0), "000 - Live");
    EXPECT_EQ (nameOfRow (1), "001 - Verse");
    EXPECT_EQ (nameOfRow (2), "") << "an empty row below the texts";

    // Only the array changes and the list is given no new one, so the new name shows that the row
    // reads the texts afresh.
    texts.set (1, "001 - Chorus");
    list.updateContent();
    EXPECT_EQ (nameOfRow (1), "001 - Chorus") << "the name follows the owner's texts";
}
