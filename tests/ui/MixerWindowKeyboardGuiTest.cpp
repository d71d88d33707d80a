#include "tests/ui/UiTestAccess.h"
#include "MixerWindowFixture.h"
#include "TestWindowManager.h"
#include "platform/desktop/X11FullScreen.h"
#include "ScreenPixels.h"

namespace
{
/** The mixer window driven from the keyboard, with keys delivered as the window system delivers them, and the
    application's commands behind its menus (they do nothing here). */
class MixerWindowKeyboardTest : public MixerWindowTest
{
protected:
    void SetUp() override
    {
        MixerWindowTest::SetUp();
        commands.registerAllCommandsForTarget (&application);
        commands.setFirstCommandTarget (&application);
        windows = std::make_unique<KorvalaWindowManager> (&commands, [this] { return settings.get(); });
    }

    void TearDown() override
    {
        windows.reset();
        MixerWindowTest::TearDown();
    }

    struct Application : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            ids.addArray ({ 0x1001, 0x2104, 0x2100, 0x2101, 0x2102, 0x3000, 0x3001, 0x4000, 0x5000, 0x5002, 0x5003 });
        }

        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("Command " + juce::String::toHexString (id), {}, "Test", 0);
        }

        bool perform (const InvocationInfo&) override { return true; }
    };

    Application application;
    juce::ApplicationCommandManager commands;

    static void press (juce::Component& window, const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
    }

    /** The open menu's window (menus are modal), once one opens. */
    static juce::Component* openMenu()
    {
        pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
        return juce::Component::getCurrentlyModalComponent();
    }

    static void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    static juce::MenuBarComponent* menuBarOf (KorvalaWindow& window)
    {
        return dynamic_cast<juce::MenuBarComponent*> (window.getMenuBarComponent());
    }

    /** The left edge of a menu name in the menu bar, on the screen. */
    static int menuNameX (KorvalaWindow& window, int index)
    {
        auto* bar = menuBarOf (window);
        return bar->getScreenX() + bar->getChildComponent (index)->getX();
    }

    /** True when the ring's colour covers at least half of a ring around the control on the screen. */
    static bool ringShowsAround (juce::Component& control)
    {
        return ringPixelsAround (control) >= control.getWidth() + control.getHeight() + 8;
    }

    /** The pixels of the focus ring's colour in a margin around a control, as the screen shows it. */
    static int ringPixelsAround (juce::Component& control)
    {
        const auto area = control.getScreenBounds().expanded (4);
        const auto screen = grabScreenArea (area);
        int count = 0;

        for (int y = 0; y < screen.getHeight(); ++y)
            for (int x = 0; x < screen.getWidth(); ++x)
                count += screen.getPixelAt (x, y) == juce::Colour (0xff4fc3f7) ? 1 : 0;

        return count;
    }
};
} // namespace

TEST_F (MixerWindowKeyboardTest, AltWithAMenusLetterAndF10OpenTheMenusAndTheArrowsMoveAlongTheBar)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    const auto alt = juce::ModifierKeys::altModifier;

    const std::pair<juce::KeyPress, int> keys[] = {
        { juce::KeyPress ('f', alt, 'f'), 0 },
        { juce::KeyPress ('W', alt, 'w'), 4 },
        { juce::KeyPress ('m', alt, 'm'), 3 },
        { juce::KeyPress (juce::KeyPress::F10Key), 0 },
    };

    for (const auto& entry : keys)
    {
        // Named, not bound: the lambdas below capture them.
        const auto& key = entry.first;
        const int menu = entry.second;
        SCOPED_TRACE (key.getTextDescription());
        press (window, key);
        auto* opened = openMenu();
        ASSERT_NE (opened, nullptr);
        EXPECT_NEAR (opened->getScreenX(), menuNameX (window, menu), 4);

        // Right moves to the next menu along the bar, as it does in every menu bar.
        press (*opened, juce::KeyPress (juce::KeyPress::rightKey));
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                auto* now = juce::Component::getCurrentlyModalComponent();
                return now != nullptr && std::abs (now->getScreenX() - menuNameX (window, (menu + 1) % 5)) <= 4;
            }));
        closeMenus();
    }

    // Alt with a letter no menu has, and a letter without Alt, open nothing.
    press (window, juce::KeyPress ('x', alt, 'x'));
    press (window, juce::KeyPress ('f', {}, 'f'));
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (MixerWindowKeyboardTest, TabShowsARingOnTheControlItFocusesAndTheMouseShowsNone)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    window.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isActiveWindow(); }));
    // The window system's word that the window has the focus may still be on its way; when it comes the window
    // takes the focus back from its controls.
    ASSERT_NE (window.getMenuBarComponent(), nullptr);
    ASSERT_TRUE (handleWindowEventsSentSoFar (*window.getMenuBarComponent()));
    const auto focusedControl = [] { return juce::Component::getCurrentlyFocusedComponent(); };

    // The window itself has the focus once opened: Tab enters its controls.
    press (window, juce::KeyPress (juce::KeyPress::tabKey));
    auto* first = focusedControl();
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (window.isParentOf (first));
    EXPECT_TRUE (ringShowsAround (*first));

    press (window, juce::KeyPress (juce::KeyPress::tabKey));
    auto* second = focusedControl();
    ASSERT_NE (second, first);
    EXPECT_TRUE (ringShowsAround (*second));
    EXPECT_EQ (ringPixelsAround (*first), 0) << "the ring goes with the focus";
    pictureOf (window, "mixer-window-focus-ring");

    press (window, juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (focusedControl(), first);
    EXPECT_TRUE (ringShowsAround (*first));
    EXPECT_EQ (ringPixelsAround (*second), 0);

    // A control the focus reaches otherwise, as with a click, shows none.
    second->grabKeyboardFocus();
    ASSERT_TRUE (second->hasKeyboardFocus (false));
    EXPECT_EQ (ringPixelsAround (*second), 0);
    EXPECT_EQ (ringPixelsAround (*first), 0);
}

TEST_F (MixerWindowKeyboardTest, AMenuNameIsNotLeftHighlightedOnTheWindowADocumentReloadPaints)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto* bar = menuBarOf (window);
    ASSERT_NE (bar, nullptr);
    const auto fileArea = bar->getChildComponent (0)->getScreenBounds();
    const auto pixelOf = [] (juce::Rectangle<int> area) { return grabScreenArea (area).getPixelAt (2, 2); };
    const auto plain = pixelOf (fileArea);

    // A menu item was chosen: the menu has gone and its command starts a reload before the menu bar hears of it.
    bar->showMenu (0);
    ASSERT_NE (openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_EQ (root().SetIntValue (kPropMixerState, kMixerStateLoading, 0), kMxSuccess);

    // The reload holds the message thread: what the screen shows now is what the user sees until it ends.
    EXPECT_EQ (grabScreenAreaAsItIs (fileArea).getPixelAt (2, 2), plain);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    pumpPendingMessages();
}

TEST_F (MixerWindowKeyboardTest, UnderAWindowManagerThatFramesItTheWindowFitsAndItsMenusOpenWhereItStays)
{
    // A window manager that frames every window with a title bar and says nothing of it, and the test's 1920x1080
    // screen at the scale that leaves a work area of 1366x768.
    TestWindowManager manager;
    ASSERT_TRUE (manager.start ("twm")) << "twm is needed (scripts/install-deps installs it)";
    auto& desktop = juce::Desktop::getInstance();
    const auto screen = desktop.getDisplays().getPrimaryDisplay()->totalArea;
    desktop.setGlobalScaleFactor (1080.0f / 768.0f);
    const auto restoreScale = juce::ScopeGuard { [&desktop] { desktop.setGlobalScaleFactor (1.0f); } };

    startUnits (kTalvern, 1);
    auto& window = openWindow();

    // The window in its frame on the screen, in the screen's pixels.
    const auto outer = [&window]
    {
        const auto frame = X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) window.getWindowHandle());
        const auto client = TestWindowManager::clientOnScreen (window);
        return client.withTrimmedLeft (-frame.left)
            .withTrimmedTop (-frame.top)
            .withTrimmedRight (-frame.right)
            .withTrimmedBottom (-frame.bottom);
    };

    EXPECT_TRUE (pumpMessagesUntil ([&] { return TestWindowManager::isFramed (window) && screen.contains (outer()); }))
        << "the framed window " << outer().toString() << " on the screen " << screen.toString();

    // The strips' scroll bar is on screen, inside the window.
    auto& stripBar = testAccess (window.getMainComponent()).getInputViewport().getStripScrollBar();
    EXPECT_TRUE (stripBar.isShowing());
    EXPECT_TRUE (desktop.getDisplays().getPrimaryDisplay()->userArea.contains (stripBar.getScreenBounds()))
        << stripBar.getScreenBounds().toString();

    // F10 opens the File menu under its name. The framework places the window again where it is whenever it makes
    // the window's picture anew (after a pause in painting, as when the menu opens): it stays, and the menu with it.
    ASSERT_TRUE (manager.waitUntilHandled());
    pumpPendingMessages();
    const auto placed = TestWindowManager::clientOnScreen (window);
    press (window, juce::KeyPress (juce::KeyPress::F10Key));
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    for (int i = 0; i < 4; ++i)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->setBounds (peer->getBounds(), ! peer->isFullScreen());
        ASSERT_TRUE (manager.waitUntilHandled());
        pumpPendingMessages();
    }

    EXPECT_EQ (TestWindowManager::clientOnScreen (window), placed);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), menu) << "the menu stays open";
    EXPECT_NEAR (menu->getScreenY(), menuBarOf (window)->getScreenBounds().getBottom(), 4);

    if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"))
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile ("mixer_window_1366x768_twm_menu.png"));
        juce::PNGImageFormat().writeImageToStream (
            grabScreenArea (desktop.getDisplays().getPrimaryDisplay()->totalArea), out);
    }

    closeMenus();
}
