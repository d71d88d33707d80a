/*
 * Runs the complete rack with real windows on the displays of the machine and a scripted mixer
 * server behind its client. Windows are created, hidden, recreated and deleted through the
 * application base, while keys and commands enter at a window and end in its document's selection,
 * the shared session or the focus registry. Much of this finishes through the message queue, so
 * tests pump messages until a condition holds and check at once only what must happen
 * synchronously. Each window has its own document, whereas preferences and session belong to the
 * base.
 */
#include "RackWindowsFixture.h"

#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/navigation/Rack_Navigation.h"
#include "rack/views/plugins/Rack_PlugInAssign.h"
#include "rack/views/root/Rack_DisplayWatcher.h"
#include "rack/views/widgets/Rack_ListBox.h"

namespace
{
class Rack_WindowGuiTest : public RackWindowsFixture
{
protected:
    /** Sends a key to the window as the display would. */
    bool press (Rack_Window& target, int keyCode, juce::ModifierKeys modifiers = {})
    {
        // Keys go to the window that has the keyboard focus.
        if (! target.hasKeyboardFocus (true))
        {
            target.grabKeyboardFocus();
            pumpMessagesUntil ([&] { return target.hasKeyboardFocus (true); });
        }

        // Enters at the native peer, so the key takes the usual way from the focused component up
        // to the window. The result tells whether anything on that way used it.
        return target.getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
    }

    std::set<Rack_Window*> windowObjects() const
    {
        // Plain pointers serve to compare identity: an equal set before and after means that the
        // same windows are still there. They do not own the windows.
        std::set<Rack_Window*> objects;

        for (auto& [index, w] : testAccess (*rack).GetWindows())
            objects.insert (w.get());

        return objects;
    }
};

/** Counts the selection notices of a window. */
class CountingListener : public Rack_Selection_Listener
{
public:
    void selectionChanged() override { ++selections; }
    int selections = 0;
};

/** A focusable component for the focus registry. */
class FocusTarget : public juce::Component
{
public:
    // JUCE gives the keyboard focus only to components that ask for it, so a plain component could
    // not stand in as a target.
    FocusTarget() { setWantsKeyboardFocus (true); }
};
} // namespace

TEST_F (Rack_WindowGuiTest, OneFullScreenWindowPerDisplayFollowingShowOnAllMonitors)
{
    // A test machine can state how many displays it set up; without the variable the test takes
    // the displays it finds.
    if (const auto* expected = std::getenv ("KORVALA_TEST_DISPLAYS"))
    {
        ASSERT_EQ (numDisplays(), juce::String (expected).getIntValue()) << "the X server's screens";
    }

    startRack (false);
    ASSERT_EQ (testAccess (*rack).GetWindows().size(), 1u);
    auto& first = window (0);
    EXPECT_TRUE (first.isVisible());
    EXPECT_TRUE (testAccess (first).IsOnMainDisplay());
    EXPECT_EQ (first.getName(), "QX Rack");
    EXPECT_EQ (first.getComponentID(), "Window");
    EXPECT_EQ (first.getBounds(), juce::Desktop::getInstance().getDisplays().displays[0].totalArea);
    EXPECT_EQ (testAccess (first).GetContent().getBounds(), first.getLocalBounds()) << "no title bar, no border";
    EXPECT_EQ (first.GetDocument().selection.GetPage(), (int) Rack_Selection::kPageOverview);
    EXPECT_TRUE (testAccess (first).GetContent().FindSection ("Overview")->isVisible());

    // The preference change itself creates the missing windows, without a message loop in between.
    testAccess (*rack).GetPreferences().SetShowOnAllMonitors (true);
    EXPECT_EQ ((int) testAccess (*rack).GetWindows().size(), numDisplays());

    for (auto& [index, w] : testAccess (*rack).GetWindows())
    {
        const auto& display = juce::Desktop::getInstance().getDisplays().displays.getReference (index);
        EXPECT_TRUE (w->isVisible());
        EXPECT_FALSE (w->getBounds().isEmpty());
        // Each window is compared with the area it computes for its own display, and the width
        // also with what JUCE reports for the display of that index.
        EXPECT_EQ (w->getBounds(), testAccess (*w).GetDisplayArea());
        EXPECT_EQ (w->getBounds().getWidth(), display.userArea.getWidth()) << "the display's size";
        EXPECT_EQ (testAccess (*w).IsOnMainDisplay(), index == 0);
    }

    EXPECT_TRUE (Rack_Application_Base::OpenPropertiesFile()->getBoolValue ("Show On All Monitors", false))
        << "the change was written";

    testAccess (*rack).GetPreferences().SetShowOnAllMonitors (false);
    EXPECT_EQ (testAccess (*rack).GetWindows().size(), 1u);
    // Turning the option off removes the windows of the other displays but must not rebuild the
    // first, as references to it stay in use.
    EXPECT_EQ (&window (0), &first) << "the main display's window stays";

    // A window cannot be moved off its display.
    first.setBoundsConstrained ({ 100, 100, 300, 200 });
    EXPECT_EQ (first.getBounds(), testAccess (first).GetDisplayArea());
}

TEST_F (Rack_WindowGuiTest, ClosingHidesTheProgramAndShowRackWindowsBringsTheSameWindowsBack)
{
    startRack();
    const auto before = windowObjects();
    // Stands for a click on the close button, which hides the windows and keeps the objects.
    window (0).closeButtonPressed();

    for (auto* w : before)
        EXPECT_FALSE (w->isVisible());

    EXPECT_EQ (windowObjects(), before) << "no window is deleted";

    // With the windows still in the map, this shows them again and builds no new ones.
    rack->CreateWindows();
    EXPECT_EQ (windowObjects(), before);

    for (auto* w : before)
        EXPECT_TRUE (w->isVisible());

    // After this the pointers in the earlier set are dangling, so from here on only the size of
    // the map is compared.
    rack->DeleteWindows();
    EXPECT_TRUE (testAccess (*rack).GetWindows().empty());
    rack->CreateWindows();
    EXPECT_EQ ((int) testAccess (*rack).GetWindows().size(), numDisplays());
}

TEST_F (Rack_WindowGuiTest, DisplayChangeRecreatesEveryWindowOnce)
{
    startRack();
    EXPECT_TRUE (testAccess (*rack).GetDisplayWatcher().IsRunning());

    const auto before = windowObjects();
    // The changed id serves as a mark: a recreated window would carry the id "Window" again.
    window (0).setComponentID ("Old");
    Rack_DisplayWatcher::Check();
    pumpPendingMessages();
    EXPECT_EQ (window (0).getComponentID(), "Old") << "an unchanged configuration recreates nothing";
    window (0).setComponentID ("Window");

    // Old windows are marked; a new one (which may take an old one's memory) carries the usual id.
    const auto markAll = [&]
    {
        for (auto& [index, w] : testAccess (*rack).GetWindows())
            w->setComponentID ("Old");
    };
    // True once no window carries the mark, which means that each one has been replaced.
    const auto noneMarked = [&]
    {
        for (auto& [index, w] : testAccess (*rack).GetWindows())
            if (w->getComponentID() == "Old")
                return false;

        return true;
    };

    markAll();

    // What the framework calls on every window when the displays change.
    for (auto* w : before)
        w->parentSizeChanged();

    // The recreation is posted and not done inside parentSizeChanged(), so the loop above can
    // still go through the old windows safely.
    ASSERT_TRUE (pumpMessagesUntil (noneMarked));
    EXPECT_EQ ((int) testAccess (*rack).GetWindows().size(), numDisplays());
    EXPECT_EQ (window (0).GetDocument().selection.GetPage(), (int) Rack_Selection::kPageOverview)
        << "a new window starts on the overview";

    // The new windows are marked as well; a second recreation still waiting in the queue would
    // wipe the marks while the messages are pumped.
    markAll();
    pumpPendingMessages();
    EXPECT_EQ (window (0).getComponentID(), "Old") << "the posts of every window made one recreation";
}

TEST_F (Rack_WindowGuiTest, CommandsSwitchPagesAndMoveFocus)
{
    startRack();
    auto& w = window (0);
    auto& selection = w.GetDocument().selection;
    auto& manager = w.GetDocument().commandManager;

    juce::Array<juce::CommandID> ids;
    w.getAllCommands (ids);
    EXPECT_EQ (ids.size(), 18);
    EXPECT_FALSE (ids.contains (8201));

    juce::ApplicationCommandInfo info (kRackCommandSnapshotFilesFocus);
    w.getCommandInfo (kRackCommandSnapshotFilesFocus, info);
    EXPECT_EQ (info.shortName, "Snapshot Files Focus");
    EXPECT_EQ (info.categoryName, "Navigation");
    // The window is the end of the command chain, so a command it does not know is not passed on
    // to another target.
    EXPECT_EQ (w.getNextCommandTarget(), nullptr);

    for (const int page : { 5, 7, 8, 1, 6 })
    {
        // A page's command is the first page command plus the page number, so page 5 is
        // kRackCommandFirstPage + 5. The last argument, false, runs the command before the call
        // returns.
        Rack_CommandManager::InvokeCommand (manager, kRackCommandFirstPage + page, false);
        EXPECT_EQ (selection.GetPage(), page);
    }

    // With true the command is only posted, so the selection still shows page 6, the last of the
    // loop, until messages are pumped.
    Rack_CommandManager::InvokeCommand (manager, kRackCommandShowSnapshots, true);
    EXPECT_EQ (selection.GetPage(), (int) Rack_Selection::kPageOverview) << "posted, not yet run";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selection.GetPage() == Rack_Selection::kPageSnapshots; }));

    // The assignment page's category list is the target of its focus command.
    Rack_CommandManager::InvokeCommand (manager, kRackCommandAssignPlugIn, false);
    auto& assign = dynamic_cast<Rack_PlugInAssign&> (*content().FindSection ("Channel PlugIn Assign"));
    auto& categories = testAccess (assign).GetCategoryList();
    // A component that is not showing cannot take the keyboard focus, so the page has to be up
    // before the focus command is sent.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return categories.isShowing(); }));
    Rack_CommandManager::InvokeCommand (manager, kRackCommandAssignCategoryFocus, false);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return categories.hasKeyboardFocus (false); }));
    EXPECT_EQ (Rack_KeyboardFocus::GetFocusId(), 3);
}

TEST_F (Rack_WindowGuiTest, KeysOfTheWindow)
{
    startRack();
    // Waits until the client has asked the mixer for the snapshot values, so the start-up exchange
    // is under way before the session is changed.
    ASSERT_TRUE (fake.waitFor ("get", "/Snapshot/values/?cmdID=3"));
    auto& w = window (0);
    auto& selection = w.GetDocument().selection;
    auto& session = testAccess (*rack).GetSession();
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    EXPECT_FALSE (press (w, juce::KeyPress::backspaceKey, command)) << "nothing to remove on the overview";
    EXPECT_FALSE (press (w, 'Q', command));
    // Command and left together are a known key, as used below, but an added shift makes it
    // another key that the window leaves alone.
    EXPECT_FALSE (press (w, juce::KeyPress::leftKey, command | shift)) << "modifiers compare exactly";

    // Two views are set in turn, so that the left key has one to go back to: 2 becomes 1, and the
    // right key returns to 2.
    selection.SetOverviewView (1);
    selection.SetOverviewView (2);
    EXPECT_TRUE (press (w, juce::KeyPress::leftKey, command));
    EXPECT_EQ (selection.GetOverviewView(), 1);
    EXPECT_TRUE (press (w, juce::KeyPress::rightKey, command));
    EXPECT_EQ (selection.GetOverviewView(), 2);

    // The edit page needs an effect in the slot, and it is this effect that the delete key
    // removes.
    session.SetEffectName (0, 0, "Vexa Gate", false);
    testAccess (w).GetContent().ShowPage (Rack_Selection::kPagePlugInEdit);
    ASSERT_EQ (selection.GetPage(), (int) Rack_Selection::kPagePlugInEdit);
    // One key press has three results at different times: the session's slot is empty immediately,
    // the page changes with a later refresh, and the mixer receives the empty name through the
    // connection.
    EXPECT_TRUE (press (w, juce::KeyPress::deleteKey, command));
    EXPECT_EQ (session.GetEffectName (0, 0), "") << "the slot is empty at once";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selection.GetPage() == Rack_Selection::kPageAssignPlugIn; }))
        << "the refresh finds the slot empty";
    // The lookup gives null until the message has arrived, so it is awaited before the value is
    // read.
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return fake.lastSet ("/mixer_0/input_0/effect_0/EffectName/value") != nullptr; }));
    EXPECT_EQ (fake.lastSet ("/mixer_0/input_0/effect_0/EffectName/value")->value.toString(), "");

    // Down gives the keyboard focus to the group navigator, registered by the navigation bar.
    auto& navigation = dynamic_cast<Rack_Navigation&> (*content().FindSection ("Navigation"));
    auto& navigator = testAccess (navigation).GetGroupNavigator();
    EXPECT_TRUE (press (w, juce::KeyPress::downKey));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return navigator.hasKeyboardFocus (false); }));
    // The navigator has the focus now, so the key is offered to it first and then to the window.
    EXPECT_FALSE (press (w, 'q')) << "a key neither the navigator nor the window knows travels on";
}

TEST_F (Rack_WindowGuiTest, KeyboardFocusRegistryAndOutline)
{
    startRack();
    auto& main = testAccess (content()).GetMain();
    Rack_CommandManager::InvokeCommand (window (0).GetDocument().commandManager, kRackCommandAssignPlugIn, false);

    // The sections register their targets first: the navigators (0 and 1) and the assignment lists (3 to 5).
    auto& navigation = dynamic_cast<Rack_Navigation&> (*content().FindSection ("Navigation"));
    auto& navigator = testAccess (navigation).GetGroupNavigator();
    auto& assign = dynamic_cast<Rack_PlugInAssign&> (*content().FindSection ("Channel PlugIn Assign"));
    auto& list = testAccess (assign).GetCategoryList();
    FocusTarget other;
    main.addAndMakeVisible (other);
    other.setBounds (800, 200, 100, 100);
    // Id 3 already belongs to the category list, so this registration must have no effect,
    // although the new component is visible and could take the focus.
    Rack_KeyboardFocus::Register (3, &other);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list.isShowing(); }));

    Rack_KeyboardFocus::SetFocus (3);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list.hasKeyboardFocus (false); })) << "the first registration stays";
    EXPECT_TRUE (Rack_KeyboardFocus::HasFocus (3));
    // No target is registered under id 9, so both the stored id and the real keyboard focus stay
    // with the list.
    Rack_KeyboardFocus::SetFocus (9);
    EXPECT_EQ (Rack_KeyboardFocus::GetFocusId(), 3);
    EXPECT_TRUE (list.hasKeyboardFocus (false));

    auto& overlay = testAccess (content()).GetKeyboardFocus();
    const auto outline = [&]
    {
        // The image starts fully transparent, so a pixel with any alpha was painted by the
        // overlay.
        juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g (image);
        overlay.paint (g);
        return image;
    };

    auto image = outline();
    // Captures the image by reference, so after the second outline is assigned the same lambda
    // reads the new picture.
    const auto at = [&] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y).getAlpha() > 0; };
    // The overlay paints in its own coordinates, so the list's area is converted to them before
    // pixels are looked up.
    const auto listArea = overlay.getLocalArea (&list, list.getLocalBounds());
    EXPECT_TRUE (at ({ listArea.getX(), listArea.getCentreY() })) << "the whole list is outlined";
    EXPECT_TRUE (at ({ listArea.getCentreX(), listArea.getY() }));

    Rack_KeyboardFocus::SetFocus (0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return navigator.hasKeyboardFocus (false); }));
    image = outline();
    const auto navigatorArea = overlay.getLocalArea (&navigator, navigator.getLocalBounds());
    // The strip's upper edge lies 20 pixels above the navigator's bottom. The top of the navigator
    // therefore stays empty, while the pixel at bottom - 20 and the left edge at bottom - 10 are
    // painted.
    EXPECT_FALSE (at ({ navigatorArea.getCentreX(), navigatorArea.getY() })) << "only the navigator's bottom 20 pixels";
    EXPECT_TRUE (at ({ navigatorArea.getCentreX(), navigatorArea.getBottom() - 20 }));
    EXPECT_TRUE (at ({ navigatorArea.getX(), navigatorArea.getBottom() - 10 }));

    // The overlay lies above every section but takes no clicks.
    const auto point = content().getLocalPoint (&navigator, juce::Point<int> (50, 40));
    // The lookup goes through JUCE's hit test, so finding the navigator shows that the overlay
    // lets the mouse through.
    EXPECT_EQ (content().getComponentAt (point), &navigator);

    main.removeChildComponent (&other);
}

TEST_F (Rack_WindowGuiTest, EveryMixerTreeRefreshesEveryWindow)
{
    startRack();
    ASSERT_TRUE (fake.waitFor ("get", "/Snapshot/values/?cmdID=3"));
    std::vector<std::unique_ptr<CountingListener>> listeners;

    for (auto& [index, w] : testAccess (*rack).GetWindows())
    {
        // Each window gets a counter of its own, so a window that the refresh misses is found even
        // when the others were told.
        listeners.push_back (std::make_unique<CountingListener>());
        w->GetDocument().selection.AddListener (listeners.back().get());
    }

    // The var made from this object below takes shared ownership of it, so it needs no delete.
    auto* parameters = new juce::DynamicObject();
    parameters->setProperty ("cmdID", 1);
    fake.sendData ("/", juce::JSON::parse (R"({"properties": {"Type": {"value": 0}}, "children": {}})"),
                   juce::var (parameters));

    // The mixer's data arrives through the message queue, so each counter is awaited in turn; one
    // that has already counted passes without waiting.
    for (auto& listener : listeners)
        EXPECT_TRUE (pumpMessagesUntil ([&] { return listener->selections > 0; }));
}
