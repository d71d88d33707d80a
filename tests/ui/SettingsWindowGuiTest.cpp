/*
 * Shows the settings window and the question about a modified session on the desktop, and drives
 * them with keys, clicks and mouse events. The settings window lives in a
 * SettingsWindowController, whose close command travels through the command manager to
 * CloseCommandTarget and back to the controller, which then deletes the window and stores its
 * place. The question runs modally: a test first arms whenDialogRuns() with an action, then starts
 * the dialog through awaitAnswer(), which waits for the result while the armed timer acts on the
 * dialog.
 */
#include "tests/ui/UiTestAccess.h"
#include "AwaitAnswer.h"
#include "ScopedScriptedPrompts.h"
#include "ControlTestSupport.h"
#include "MessagePump.h"
#include "ScopedEngineServices.h"
#include "ScreenPixels.h"
#include "TempHome.h"
#include "TestWindowManager.h"

#include "engine/MixerServer.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/CMxFileMgr.h"
#include "model/GlobalSettings.h"
#include "platform/desktop/X11FullScreen.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "tests/mixer/MixerObjectServices.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/prompt/JucePromptService.h"
#include "ui/settings/SessionHasBeenModifiedContent.h"
#include "ui/settings/SessionHasBeenModifiedDialog.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/settings/VexaKorvalaInterfacePanel.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
/** The application's part in the window's life: it performs "Close Settings Window" through the controller. */
class CloseCommandTarget : public juce::ApplicationCommandTarget
{
public:
    // Takes the pointer by reference because the target is constructed before the controller
    // exists. It is read when the command is performed, by which time SetUp() has filled it in.
    explicit CloseCommandTarget (SettingsWindowController*& owner)
        : controller (owner)
    {
    }

    // Ends the search for a target here; a command that this object does not know goes no further.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (VexaKorvalaSettingsDialog::closeSettingsWindowCommand);
    }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Close Settings Window", "Closes settings window", "Settings", 0);
    }
    bool perform (const InvocationInfo&) override
    {
        controller->closeSettingsWindow();
        return true;
    }

private:
    SettingsWindowController*& controller;
};

/** A session file manager that only remembers its file and answers saves as told. */
class FakeFileManager : public DMixer::CMxFileMgr
{
public:
    // Calls back before returning and does not touch the file, so a load ends at once and with
    // success.
    void LoadSession (const juce::File&, bool, std::function<void (int)> loaded) override { loaded (kMxSuccess); }
    void SaveSession (std::function<void (bool)> saved) override
    {
        // Counts requests, not successes: a save that is told to fail still raises the number.
        ++saves;
        saved (saveSucceeds);
    }
    bool SaveSessionToFile (const juce::File&) override { return saveSucceeds; }
    juce::MemoryBlock CreateSessionFileData() override { return {}; }
    juce::File GetSessionFile() const override { return file; }
    void SetSessionFile (const juce::File& newFile) override { file = newFile; }

    juce::File file;
    bool saveSucceeds = true;
    int saves = 0;
};

/** Application services answering a test's session file manager. */
struct FileManagerServices : ApplicationServices
{
    explicit FileManagerServices (DMixer::CMxFileMgr& m)
        : manager (m)
    {
    }

    DMixer::CMxFileMgr* getSessionFileManager() override { return &manager; }

    // Held by reference, so the manager has to outlive the installed services.
    DMixer::CMxFileMgr& manager;
};

/** Acts on the dialog once it runs modally: the check repeats every 10 ms, up to 500 times, each repeat holding
    only its own copy of the action. */
void whenDialogRuns (std::function<void (SessionHasBeenModifiedDialog&)> action, int triesLeft = 500)
{
    // Returns at once, so it is called before the dialog is shown; the timer then fires while the
    // wait for the answer runs the message loop. What the action captures by reference must live
    // until that answer has come. If no such dialog appears within about 5 seconds (500 times 10
    // ms), the action is dropped without running.
    juce::Timer::callAfterDelay (10,
                                 [action, triesLeft]
                                 {
                                     // The cast gives null both when nothing is modal and when
                                     // another kind of component is, so either case leads to
                                     // another try.
                                     if (auto* dialog = dynamic_cast<SessionHasBeenModifiedDialog*> (
                                             juce::Component::getCurrentlyModalComponent()))
                                         action (*dialog);
                                     else if (triesLeft > 1)
                                         whenDialogRuns (action, triesLeft - 1);
                                 });
}

SessionHasBeenModifiedContent& contentOf (SessionHasBeenModifiedDialog& dialog)
{
    return *dynamic_cast<SessionHasBeenModifiedContent*> (dialog.getContentComponent());
}
} // namespace

// Sets up a mixer root, settings in a temporary home and a controller joined to the close command.
// The root has no units, and no window exists until a test asks for one.
class SettingsWindowGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, so that components made later find this look as their default.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        scriptedPrompts.emplace();
        GlobalSettings::deleteInstance();
        GlobalSettings::getInstance()->Load();
        engineServices.emplace (mixerObjectServices());
        ASSERT_TRUE (MixerServer::CreateRoot());
        settingsFile = std::make_unique<juce::PropertiesFile> (home.getHome().getChildFile ("Tolvane.settings"),
                                                               juce::PropertiesFile::Options());
        // The command has to be registered and its target set before a window's close button can
        // send it.
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
        controller = std::make_unique<SettingsWindowController> (&commands, [this] { return settingsFile.get(); });
        controllerPointer = controller.get();
    }

    void TearDown() override
    {
        // The controller goes first and takes its window along, since the pages in it work on the
        // mixer root destroyed next.
        controller.reset();
        MixerServer::DestroyRoot();
        engineServices.reset();
        GlobalSettings::deleteInstance();
        // Delivers what is still queued while the scripted prompts are installed, so that no
        // message of this test arrives in the next one.
        pumpPendingMessages();
        scriptedPrompts.reset();
        // The default look must not point at the member that is destroyed with the fixture.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    TempHome home;
    VexaLookAndFeel look;
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
    std::optional<ScopedEngineServices> engineServices;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    // Stands in front of target, which binds a reference to it. The controller itself comes last
    // in the list because it is built with the address of commands, and members are destroyed in
    // reverse order.
    SettingsWindowController* controllerPointer = nullptr;
    CloseCommandTarget target { controllerPointer };
    juce::ApplicationCommandManager commands;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F (SettingsWindowGuiTest, EscapeHidesTheWindowAndTheCloseButtonDeletesItKeepingItsPlace)
{
    controller->showSettingsWindow();
    auto* window = controller->getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "Korvala Settings");
    EXPECT_EQ (window->getContentComponent()->getWidth(), 522);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 574);
    EXPECT_EQ (testAccess<VexaSettingsDialogBase> (*window).getTabHolder()->getNumTabs(), 3);
    EXPECT_EQ (window->getCurrentPage(), testAccess (*window).getInterfacePanel());

    // Unplaced, it is centred on the screen.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The tolerance of 2 leaves room for the rounding of odd widths.
    EXPECT_NEAR (window->getBounds().getCentreX(), screen.getCentreX(), 2);

    // Escape hides the window without deleting it, which is why the next showSettingsWindow() has
    // to answer the same pointer. Another key is left unhandled.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('a'), nullptr));

    controller->showSettingsWindow();
    EXPECT_EQ (controller->getWindow(), window);
    EXPECT_TRUE (window->isVisible());

    window->setTopLeftPosition (40, 50);
    // Read back from the window, so the checks compare with the place it took and not with the one
    // it was asked to take.
    const auto placed = window->getPosition();
    // With a close command available the button goes through the command manager to the
    // controller, which deletes the window; the pointer in window must not be used after this.
    window->closeButtonPressed();
    EXPECT_EQ (controller->getWindow(), nullptr);
    EXPECT_EQ (settingsFile->getIntValue (SettingsWindowController::xPositionKey), placed.x);
    EXPECT_EQ (settingsFile->getIntValue (SettingsWindowController::yPositionKey), placed.y);

    // The next window opens where the last one was closed, and kept whole on the screen.
    controller->showSettingsWindow();
    ASSERT_NE (controller->getWindow(), nullptr);
    EXPECT_EQ (controller->getWindow()->getPosition(), placed);
    controller->closeSettingsWindow();

    // A window 522 wide starting 10 before the right edge would reach far beyond it, so it has to
    // be moved left.
    settingsFile->setValue (SettingsWindowController::xPositionKey, screen.getRight() - 10);
    controller->showSettingsWindow();
    EXPECT_LE (controller->getWindow()->getRight(), screen.getRight());
}

TEST_F (SettingsWindowGuiTest, AtTwiceTheScaleTheWindowAndItsFrameFitTheScreen)
{
    // A window manager that frames every window with a title bar and says nothing of it, and "Xft.dpi: 192" on the
    // 1920x1080 screen: everything twice as large, a work area of 960x540.
    TestWindowManager manager;
    ASSERT_TRUE (manager.start ("twm")) << "twm is needed (scripts/install-deps installs it)";
    auto& desktop = juce::Desktop::getInstance();
    // Read before the scale changes, so this rectangle stays in screen pixels, the unit that the
    // frame is measured in below.
    const auto screen = desktop.getDisplays().getPrimaryDisplay()->totalArea;
    desktop.setGlobalScaleFactor (2.0f);
    // Puts the scale back even when a failing ASSERT leaves the test early; later tests share the
    // same desktop.
    const auto restoreScale = juce::ScopeGuard { [&desktop] { desktop.setGlobalScaleFactor (1.0f); } };

    controller->showSettingsWindow();
    auto* window = controller->getWindow();
    ASSERT_NE (window, nullptr);

    // The window in its frame on the screen, in the screen's pixels.
    const auto outer = [window]
    {
        const auto frame = X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) window->getWindowHandle());
        // Trimming by a negative amount enlarges the rectangle: a frame of 20 at the top moves the
        // top edge up by 20. Frame and client are read anew on each call, as both change while the
        // window manager works.
        const auto client = TestWindowManager::clientOnScreen (*window);
        return client.withTrimmedLeft (-frame.left)
            .withTrimmedTop (-frame.top)
            .withTrimmedRight (-frame.right)
            .withTrimmedBottom (-frame.bottom);
    };

    // The frame arrives some time after the window is shown, so the test pumps messages until it
    // is there and fits.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return TestWindowManager::isFramed (*window) && screen.contains (outer()); }))
        << "the framed window " << outer().toString() << " on the screen " << screen.toString();
    ASSERT_TRUE (manager.waitUntilHandled());
    pumpPendingMessages();
    // Checked a second time once the manager has caught up and the remaining messages have run, so
    // a late move off the screen would show.
    EXPECT_TRUE (screen.contains (outer())) << outer().toString();
    // The content is 574 high at its own size, and the work area has 540 at most, from which the
    // title bar takes its share.
    EXPECT_LT (testAccess<VexaSettingsDialogBase> (*window).getContentScale(), 1.0f)
        << "the content at its size is taller than the work area";
    // Widths are rounded up: at a scale of 0.9, 522 becomes 469.8 and so 470.
    EXPECT_EQ (window->getContentComponent()->getWidth(),
               (int) std::ceil (522.0f * testAccess<VexaSettingsDialogBase> (*window).getContentScale()));

    // The pages are drawn smaller, and whole.
    if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"))
    {
        // Grabs the whole screen and not a component snapshot, so that the window manager's frame
        // is in the picture too.
        juce::FileOutputStream out (juce::File (folder).getChildFile ("settings_window_twice_the_scale.png"));
        juce::PNGImageFormat().writeImageToStream (grabScreenArea (screen), out);
    }
}

TEST_F (SettingsWindowGuiTest, WithoutACloseCommandTheCloseButtonOnlyHides)
{
    // Has neither a command manager nor a settings file. With nothing to carry the close command,
    // the button hides the window, and the controller keeps it.
    SettingsWindowController bare (nullptr, [] { return nullptr; });
    bare.showSettingsWindow();
    auto* window = bare.getWindow();
    ASSERT_NE (window, nullptr);
    window->closeButtonPressed();
    EXPECT_EQ (bare.getWindow(), window);
    EXPECT_FALSE (window->isVisible());
    snapshotOf (*testAccess<VexaSettingsDialogBase> (*window).getTabHolder(), "settings_window_no_units");
}

TEST_F (SettingsWindowGuiTest, TheHelpPaneShowsTheTextOfTheControlUnderTheMouse)
{
    controller->showSettingsWindow();
    auto* window = controller->getWindow();
    ASSERT_NE (window, nullptr);
    window->toFront (true);
    auto& page = *testAccess (*window).getInterfacePanel();
    // Asks the pane afresh on each call, because the waits below repeat it until the text has
    // changed.
    const auto helpShown = [&] { return testAccess (*page.info).getHelpText(); };
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    // The window system's mouse moves, as the window receives them.
    const auto moveTo = [&] (juce::Component& target)
    {
        // The peer expects positions relative to the window, so the centre of the target is
        // converted from the target's own coordinates.
        const auto position = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    };

    // Over a box's label, then over the box itself, then over no control.
    moveTo (page.delayBox->getLabel());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return helpShown().startsWith ("Input Delay Compensation"); }));
    moveTo (*page.sampleRateBox);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return helpShown().startsWith ("Defines the system sample rate"); }));
    // The help pane itself counts as no control, so moving onto it has to clear the text left by
    // the box.
    moveTo (*page.info);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return helpShown().isEmpty(); }));

    // Over no control the pane shows the program's version.
    EXPECT_TRUE (page.info->getShownText().matchesWildcard ("Korvala *.*.*", false)) << page.info->getShownText();
    snapshotOf (*testAccess<VexaSettingsDialogBase> (*window).getTabHolder(), "settings_window_info_version");
}

//==============================================================================
class SessionModifiedDialogGuiTest : public SettingsWindowGuiTest
{
protected:
    /** Shows the dialog for a session name and waits for its result. */
    static int shownFor (const juce::String& sessionName)
    {
        // The dialog reports through a callback, and awaitAnswer() turns that into a return value.
        // An action that ends the dialog has to be armed before this call.
        return awaitAnswer<int> ([&] (auto done) { SessionHasBeenModifiedDialog::show (sessionName, done); });
    }
};

TEST_F (SessionModifiedDialogGuiTest, KeysEndTheQuestionWithTheirResult)
{
    struct Case
    {
        juce::KeyPress key;
        int result;
    };

    const auto command = juce::ModifierKeys::commandModifier;
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), SessionHasBeenModifiedDialog::kCancel },
        { juce::KeyPress ('.', command | juce::ModifierKeys::shiftModifier, 0), SessionHasBeenModifiedDialog::kCancel },
        { juce::KeyPress (juce::KeyPress::returnKey), SessionHasBeenModifiedDialog::kSave },
        { juce::KeyPress ('s', command, 0), SessionHasBeenModifiedDialog::kSave },
        { juce::KeyPress ('d', command, 0), SessionHasBeenModifiedDialog::kDontSave },
    };

    for (const auto& entry : cases)
    {
        // Starts as true, so the false expected at the end also proves that the armed action ran.
        bool otherKeyHandled = true;
        whenDialogRuns (
            [&] (SessionHasBeenModifiedDialog& dialog)
            {
                // A plain d comes first and must leave the dialog open: without the command key it
                // is not the shortcut for discarding.
                otherKeyHandled = dialog.keyPressed (juce::KeyPress ('d'));
                EXPECT_TRUE (dialog.keyPressed (entry.key));
            });

        EXPECT_EQ (shownFor ("Live Set"), entry.result) << entry.key.getTextDescription();
        EXPECT_FALSE (otherKeyHandled);
    }
}

TEST_F (SessionModifiedDialogGuiTest, TextsAndButtonsFollowTheSessionName)
{
    // The action copies what it reads into these, because the dialog is over by the time they are
    // checked.
    juce::String message, saveText;
    bool alwaysOnTop = false;
    whenDialogRuns (
        [&] (SessionHasBeenModifiedDialog& dialog)
        {
            auto& content = contentOf (dialog);
            message = content.bodyText.getText();
            saveText = content.saveButton.getButtonText();
            alwaysOnTop = dialog.isAlwaysOnTop();
            EXPECT_EQ (content.getBounds().getWidth(), 470);
            // The button ends at 324 + 114 = 438, which leaves 32 to the right edge of the 470
            // wide content.
            EXPECT_EQ (content.saveButton.getBounds(), juce::Rectangle<int> (324, 86, 114, 34));
            snapshotOf (content, "session_modified_dialog");
            // triggerClick() posts the click instead of running it, so the dialog is still there
            // until this action has returned.
            content.dontSaveButton.triggerClick();
        });

    EXPECT_EQ (shownFor ("Live Set"), SessionHasBeenModifiedDialog::kDontSave);
    EXPECT_EQ (message, "Korvala session \"Live Set\" has been modified.");
    EXPECT_EQ (saveText, "Save");
    EXPECT_TRUE (alwaysOnTop);

    whenDialogRuns (
        [&] (SessionHasBeenModifiedDialog& dialog)
        {
            message = contentOf (dialog).bodyText.getText();
            saveText = contentOf (dialog).saveButton.getButtonText();
            contentOf (dialog).cancelButton.triggerClick();
        });

    EXPECT_EQ (shownFor (""), SessionHasBeenModifiedDialog::kCancel);
    EXPECT_EQ (message, "The Korvala session has been modified.");
    EXPECT_EQ (saveText, "Save...");
}

TEST_F (SessionModifiedDialogGuiTest, TheEngineQuestionShowsTheDialogAndSavesThroughTheManager)
{
    FakeFileManager manager;
    // The name in the question comes from this file without its extension: "Live Set.vexamix" is
    // shown as "Live Set".
    manager.file = home.getHome().getChildFile ("Live Set.vexamix");
    // Replaces the scripted prompts of the fixture, which would answer without showing a dialog,
    // until the end of the test.
    const ScopedInstall prompts (&PromptService::install, std::make_unique<JucePromptService>());
    // Declared after manager and therefore removed before it, so the services never refer to a
    // destroyed manager.
    const ScopedInstall services (&ApplicationServices::install, std::make_unique<FileManagerServices> (manager));
    SessionHasBeenModifiedDialog::installInPromptService();

    struct Case
    {
        juce::KeyPress key;
        bool saveSucceeds;
        int answer;
        int saves;
    };

    const auto command = juce::ModifierKeys::commandModifier;
    // Discarding and cancelling ask for no save. Return asks for one, and the answer then depends
    // on its outcome: a failed save counts as cancelled, so the caller does not go on as if the
    // session had been stored.
    const Case cases[] = {
        { juce::KeyPress ('d', command, 0), true, ApplicationServices::kDontSave, 0 },
        { juce::KeyPress (juce::KeyPress::escapeKey), true, ApplicationServices::kCancelled, 0 },
        { juce::KeyPress (juce::KeyPress::returnKey), true, ApplicationServices::kSaved, 1 },
        { juce::KeyPress (juce::KeyPress::returnKey), false, ApplicationServices::kCancelled, 1 },
    };

    for (const auto& entry : cases)
    {
        // The manager is shared by the rounds, so the count starts again for each of them.
        manager.saves = 0;
        manager.saveSucceeds = entry.saveSucceeds;
        juce::String message;
        whenDialogRuns (
            [&] (SessionHasBeenModifiedDialog& dialog)
            {
                message = contentOf (dialog).bodyText.getText();
                dialog.keyPressed (entry.key);
            });

        // Goes in through the application services, as the engine does, so the round covers the
        // path from the question through the dialog to the save and back to the answer.
        EXPECT_EQ (
            awaitAnswer<int> ([] (auto answered) { ApplicationServices::get().askToSaveModifiedSession (answered); }),
            entry.answer);
        EXPECT_EQ (manager.saves, entry.saves);
        EXPECT_EQ (message, "Korvala session \"Live Set\" has been modified.");
    }

    // The dialog is set through a static function and not through a ScopedInstall, so it has to be
    // removed by hand.
    JucePromptService::setSaveModifiedSessionDialog ({});
}
