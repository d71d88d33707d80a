/*
 * Opens plug-in windows over the hosting fixture's plug-ins and checks their whole life: creation,
 * stacking of editors, placement, options, keystrokes, activation order and closing. The fixture
 * installs a settings file, a keystroke receiver and an editor maker, which the windows reach
 * through installed services, so a test steers them by writing settings. Some settings act on the
 * next use, while the transparency and on-top options act after PluginWindow::LoadOptions().
 * Plug-ins passed to keep() are owned by the fixture and must stay alive until their windows have
 * closed.
 */
#include "tests/ui/UiTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/HostingTestFixtures.h"

#include "MessagePump.h"
#include "mixer/plugins/PluginEditorHolder.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaHost.h"
#include "platform/services/ScopedInstall.h"
#include "ui/PluginWindow.h"
#include "ui/plugins/VexaPluginEditor.h"

#include <optional>

namespace
{
/** A holder of editors that counts the requests to drop all its editors. */
class CountingHolder : public PluginEditorHolder
{
public:
    // Registration lasts exactly as long as the object, so a holder on a test's stack is off the
    // list again before TearDown() closes the windows.
    CountingHolder() { add (*this); }
    ~CountingHolder() override { remove (*this); }

    void removeEditor (juce::AudioProcessor*) override {}
    void removeAllEditors() override { ++removedAll; }

    int removedAll = 0;
};
} // namespace

// Gives every test its own settings and window services, and undoes both so that the next test
// starts from the defaults.
class PluginWindowGuiTest : public HostingTest
{
protected:
    void SetUp() override
    {
        HostingTest::SetUp();

        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (Paths::getSettingsFile ("Tolvane"), options);

        PluginWindowServices services;
        // The services capture the fixture itself, so they have to be uninstalled before its
        // members go; TearDown() does this by resetting windowServices.
        services.getSettings = [this] { return settings.get(); };
        services.passKeystrokeToDAW = [this] (const juce::KeyPress& key)
        {
            passedKeys.add (key);
            return true;
        };
        windowServices.emplace (&PluginWindow::SetServices, services);
        // Has to follow the installation of the services, through which the options are read from
        // this test's settings.
        PluginWindow::LoadOptions();
        editorMaker.emplace (&VexaHost::setEditorMaker, &VexaPluginEditor::create);
        pluginBarReader.emplace (&VexaHost::setPluginBarSettingReader, &GetPluginBarDisabledSetting);
    }

    void TearDown() override
    {
        // Windows close first because their editors belong to the plug-ins that kept.clear() then
        // deletes.
        PluginWindowControl::CloseAll();
        kept.clear();
        windowServices.reset();
        // Loaded again without this test's services, so that options such as always-on-top do not
        // carry over into the next test.
        PluginWindow::LoadOptions();
        editorMaker.reset();
        pluginBarReader.reset();
        HostingTest::TearDown();
    }

    /** A plug-in of the test manifest whose editor has the given width. */
    PluginInstancePtr makeWithEditorWidth (const juce::String& name, const char* id, int width)
    {
        // A name and an id of its own make the bundle a separate plug-in beside the others. The
        // replaced texts must match the test manifest literally: for "Narrow" at 400, "Vexa Test"
        // becomes "Vexa Narrow" and the width 300 becomes 400.
        auto json = withReplaced (withReplaced (testManifest, "Vexa Test", "Vexa " + name), "QXts", id);
        json = withReplaced (json, "\"width\": 300", "\"width\": " + juce::String (width));
        writeBundle (Paths::getPlugInsFolder(), "Vexa " + name, json);
        MixerPluginManager::deleteInstance(); // the next use scans the new bundle
        return makeKnown (name);
    }

    PluginWindow* open (juce::AudioProcessor* plugin, int x = 40, int y = 50)
    {
        // Starts as true so that the check below proves that GetWindowFor() wrote false: the
        // window has to be new, and a plug-in that already has one fails here.
        bool existed = true;
        auto* window = PluginWindow::GetWindowFor (plugin, x, y, existed);
        EXPECT_FALSE (existed);
        return window;
    }

    /** A catalogue plug-in the fixture keeps until every window has closed. */
    juce::AudioPluginInstance* keep (PluginInstancePtr plugin)
    {
        // The vector may move its owning pointers when it grows, but the plug-ins stay where they
        // are, so the plain pointers handed out earlier remain good.
        kept.push_back (std::move (plugin));
        return kept.back().get();
    }

    std::unique_ptr<juce::PropertiesFile> settings;
    juce::Array<juce::KeyPress> passedKeys;
    std::vector<PluginInstancePtr> kept;
    std::optional<ScopedInstall<PluginWindowServices>> windowServices;
    std::optional<ScopedInstall<VexaHost::EditorMaker>> editorMaker;
    std::optional<ScopedInstall<std::function<bool()>>> pluginBarReader;
};

TEST_F (PluginWindowGuiTest, APluginGetsOneWindowNamedAfterIt)
{
    // Both settings have to be in place before the window opens, since the editor receives them
    // while it is being made.
    setVSTEditKnobMode (2);
    PluginWindowControl::SetPluginBarDisabled (true);
    auto* plugin = keep (makeKnown ("EQ"));

    auto* window = open (plugin);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Vexa EQ");
    EXPECT_EQ (window->getTitleBarHeight(), 24);
    EXPECT_EQ (window->getContentComponent()->getWidth(), 560);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 320);
    EXPECT_EQ (testAccess (*window).GetPlugins(), juce::Array<juce::AudioProcessor*> { plugin });
    EXPECT_EQ (testAccess (*vexa (plugin)).getReceivedEditKnobMode(), 2);
    EXPECT_EQ (testAccess (*vexa (plugin)).getPluginBarSettingAtEditor(), true);
    // The editor saw the bar as disabled while it was made, yet the setting reads false once the
    // window is open: the request does not outlast the opening.
    EXPECT_FALSE (GetPluginBarDisabledSetting());

    bool existed = false;
    // A second request for the same plug-in answers the open window and reports it as existing,
    // whatever position is asked for.
    EXPECT_EQ (PluginWindow::GetWindowFor (plugin, 0, 0, existed), window);
    EXPECT_TRUE (existed);
    EXPECT_EQ (PluginWindow::GetOpenWindows().size(), 1);

    auto* hidden = keep (makeKnown ("Line Channel"));
    // A plug-in can be refused a window: the answer is then nullptr, and existed is false because
    // there was none before either.
    EXPECT_EQ (PluginWindow::GetWindowFor (hidden, 0, 0, existed), nullptr);
    EXPECT_FALSE (existed);

    // The EQ was kept first, so it is the front entry. release() hands it over to DeletePlugin(),
    // which would otherwise delete what kept still owns. Its window has to close with it.
    MixerPluginManager::DeletePlugin (kept.front().release());
    EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());
    // These two settings are not part of the fixture's clean-up, so the test puts them back
    // itself.
    PluginWindowControl::SetPluginBarDisabled (false);
    setVSTEditKnobMode (0);
}

TEST_F (PluginWindowGuiTest, EditorsStackAndCentreInTheWidestWidth)
{
    auto* narrow = keep (makeWithEditorWidth ("Narrow", "QXnw", 400));
    auto* wide = keep (makeWithEditorWidth ("Wide", "QXwd", 600));

    auto* window = open (narrow);
    ASSERT_NE (window, nullptr);
    PluginWindow::AddEditor (wide, window);
    PluginWindow::AddEditor (wide, window); // a plug-in shows once

    auto* content = window->getContentComponent();
    // The content is as wide as the widest editor and as high as all of them together: max (400,
    // 600) = 600 and 200 + 200 = 400. The narrow editor is centred at x = (600 - 400) / 2 = 100,
    // and the wide one starts below it at y = 200.
    EXPECT_EQ (content->getWidth(), 600);
    EXPECT_EQ (content->getHeight(), 400);
    EXPECT_EQ (narrow->getActiveEditor()->getBounds(), juce::Rectangle<int> (100, 0, 400, 200));
    EXPECT_EQ (wide->getActiveEditor()->getBounds(), juce::Rectangle<int> (0, 200, 600, 200));
    EXPECT_EQ (testAccess (*window).GetPlugins(), (juce::Array<juce::AudioProcessor*> { narrow, wide }));
    EXPECT_EQ (PluginWindow::FindWindowFor (wide), window);

    // Closing either plug-in closes the whole window, with the other's editor.
    PluginWindow::CloseWindowsFor (narrow);
    EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());
    EXPECT_EQ (wide->getActiveEditor(), nullptr);
}

TEST_F (PluginWindowGuiTest, NoEditorOutlivesItsPluginInTheChain)
{
    auto& channel = addChannel();
    CMxEffect::CreateInserts (&channel);
    auto& effect = *static_cast<CMxEffect*> (channel.FindChild (kEffect, 0));
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), "Reverb");
    EXPECT_EQ (effect.SetPropertyValue (kPropEffectName, name.data(), 0), kMxSuccess);

    // No messages are pumped between opening and the next check, so the window has to close within
    // the call that ends the plug-in instance.
    ASSERT_NE (open (effect.GetInstance()), nullptr);
    CMxValueBuffer::PutString (name.data(), "");
    EXPECT_EQ (effect.SetPropertyValue (kPropEffectName, name.data(), 0), kMxSuccess);
    EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());

    // The same when the chain goes with its channel.
    channel.SetSlotPlugin (makeKnown ("Gate"), 0, true, false);
    ASSERT_NE (open (channel.GetSlotPlugin (0)), nullptr);
    mixer->RemoveAllChildren();
    EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());
}

TEST_F (PluginWindowGuiTest, PositionsAreRememberedOnlyWhenTheSettingAsks)
{
    auto* plugin = keep (makeKnown ("Gate"));

    struct Case
    {
        bool use;
        int savedX, savedY;
        juce::Point<int> expectedAt;
        bool stored;
    };

    // A saved x of -1024 is not used, so the window opens at the asked 40, 50, but its last place
    // is still stored. A saved 210, 220 is used. With the setting off, the saved place is neither
    // used nor overwritten.
    const Case cases[] = {
        { true, -1024, 300, { 40, 50 }, true },
        { true, 210, 220, { 210, 220 }, true },
        { false, 210, 220, { 40, 50 }, false },
    };

    for (const auto& c : cases)
    {
        // Written without a LoadOptions() afterwards: these values have to count from the next
        // opening and closing on.
        settings->setValue ("UsePluginWindowPositionSavedInPrefs", c.use);
        settings->setValue ("PluginWindowXPosition", c.savedX);
        settings->setValue ("PluginWindowYPosition", c.savedY);

        auto* window = open (plugin);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getPosition(), c.expectedAt) << c.savedX;

        // Differs from each opening place and each saved one, so a stored 333, 344 can come only
        // from the closing.
        window->setTopLeftPosition (333, 344);
        window->closeButtonPressed();
        EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());

        const juce::Point<int> saved (settings->getIntValue ("PluginWindowXPosition"),
                                      settings->getIntValue ("PluginWindowYPosition"));
        EXPECT_EQ (saved, c.stored ? juce::Point<int> (333, 344) : juce::Point<int> (c.savedX, c.savedY)) << c.savedX;
    }
}

// A window asked for near the screen's edge, or at a position remembered from a larger screen, opens inside the
// work area, and stays inside as editors join it.
TEST_F (PluginWindowGuiTest, WindowsOpenAndGrowInsideTheWorkArea)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    auto* first = keep (makeKnown ("Gate"));
    auto* second = keep (makeKnown ("EQ"));

    settings->setValue ("UsePluginWindowPositionSavedInPrefs", false);
    // Asks for a place 100 from the right edge and 60 from the bottom, where the window does not
    // fit; it is pushed back just until its right edge touches the area's edge.
    auto* window = open (first, area.getRight() - 100, area.getBottom() - 60);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString();
    EXPECT_EQ (window->getRight(), area.getRight()) << "moved the least way";

    PluginWindow::AddEditor (second, window);
    EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString();
    window->closeButtonPressed();

    settings->setValue ("UsePluginWindowPositionSavedInPrefs", true);
    // Only x lies outside the area, 300 past its right edge, so x is corrected while the usable y
    // of 100 is kept.
    settings->setValue ("PluginWindowXPosition", area.getRight() + 300);
    settings->setValue ("PluginWindowYPosition", 100);
    window = open (first);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString();
    EXPECT_EQ (window->getY(), 100);
}

TEST_F (PluginWindowGuiTest, WindowsTakeTheTransparencyAndOnTopOptions)
{
    auto* first = keep (makeKnown ("EQ"));
    auto* second = keep (makeKnown ("Delay"));

    // A desktop that cannot show see-through windows (no compositor) gets them opaque.
    const bool seeThroughPossible = juce::Desktop::canUseSemiTransparentWindows();
    auto* seeThrough = open (first);
    EXPECT_EQ (seeThrough->isOpaque(), ! seeThroughPossible);
    // With no option written yet, windows are see-through, with an alpha of 0.4, and not on top.
    EXPECT_NEAR (seeThrough->getBackgroundColour().getFloatAlpha(), seeThroughPossible ? 0.4f : 1.0f, 0.01f);
    EXPECT_FALSE (seeThrough->isAlwaysOnTop());
    PluginWindow::CloseAll();

    settings->setValue ("PluginWindowsAreTransparent", false);
    settings->setValue ("PluginWindowsAlwaysOnTop", true);
    // The options are held between calls, so newly written values need this before a window opens
    // with them.
    PluginWindow::LoadOptions();
    auto* solid = open (first);
    EXPECT_TRUE (solid->isOpaque());
    EXPECT_TRUE (solid->isAlwaysOnTop());

    // Switching all windows without storing the option leaves new windows as the option says.
    PluginWindow::SetAllAlwaysOnTop (false, true);
    EXPECT_FALSE (solid->isAlwaysOnTop());
    EXPECT_TRUE (open (second)->isAlwaysOnTop());

    // With false as the second argument the choice is stored as well, so the next window follows
    // it. The second plug-in's window is closed first because open() expects a new one.
    PluginWindow::SetAllAlwaysOnTop (false, false);
    PluginWindow::CloseWindowsFor (second);
    EXPECT_FALSE (open (second)->isAlwaysOnTop());
}

TEST_F (PluginWindowGuiTest, KeyPressesGoToTheDawWhenTheSettingAllows)
{
    auto* plugin = keep (makeKnown ("EQ"));
    auto* window = open (plugin);
    const juce::KeyPress key ('k', juce::ModifierKeys::commandModifier, 'k');

    // The installed receiver answers true, and the window passes that answer on as "handled".
    EXPECT_TRUE (window->keyPressed (key));
    EXPECT_EQ (passedKeys, juce::Array<juce::KeyPress> (key));

    // With the setting off the key is reported as unhandled and does not reach the receiver, so
    // the count stays at 1.
    settings->setValue ("EnableKeystrokePassingToDAW", false);
    EXPECT_FALSE (window->keyPressed (key));
    EXPECT_EQ (passedKeys.size(), 1);
}

TEST_F (PluginWindowGuiTest, CloseAllClosesEveryWindowAndEveryHeldEditor)
{
    CountingHolder holder;
    auto* first = keep (makeKnown ("EQ"));
    auto* second = keep (makeKnown ("Delay"));
    open (first)->setVisible (true);
    open (second)->setVisible (true);
    EXPECT_EQ (PluginWindow::GetOpenWindows().size(), 2);

    PluginWindow::CloseAll();
    EXPECT_TRUE (PluginWindow::GetOpenWindows().isEmpty());
    // The holder is asked once per CloseAll(), not once per window: two windows were open.
    EXPECT_EQ (holder.removedAll, 1);
    EXPECT_EQ (first->getActiveEditor(), nullptr);
}

TEST_F (PluginWindowGuiTest, ActivationMovesAWindowToTheEndOfTheSearchOrder)
{
    auto* first = keep (makeKnown ("EQ"));
    auto* second = keep (makeKnown ("Delay"));
    // Placed side by side: the EQ's content is 560 wide, so a window at 10 ends well before 700
    // and neither covers the other.
    auto* windowA = open (first, 10, 10);
    auto* windowB = open (second, 700, 10);
    windowA->setVisible (true);
    windowB->setVisible (true);

    for (auto* window : { windowA, windowB, windowA })
    {
        // Activation is reported by the window system through messages. Waiting after each call
        // keeps the three activations apart and in order; the last one moves windowA behind
        // windowB.
        window->toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([window] { return window->isActiveWindow(); }));
    }

    EXPECT_EQ (PluginWindow::GetOpenWindows(), (juce::Array<PluginWindow*> { windowB, windowA }));
}
