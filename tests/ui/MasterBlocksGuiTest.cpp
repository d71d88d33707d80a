/*
 * Drives three master blocks as a user would, through real menus, clicks and timers, and checks
 * what reaches the model or the command handler. The fixture puts each block in a desktop window,
 * since menus and timers here depend on the block really showing. Menu tests arm a handler first
 * and then open the menu, and the handler picks an entry or dismisses the menu. Results that
 * arrive through the message loop are awaited by pumping messages, not read straight away.
 */
#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"
#include "MasterBlocksFixture.h"
#include "MenuTestSupport.h"

#include "model/ApplicationServices.h"
#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"
#include "ui/blocks/KorvalaAuxFader.h"
#include "ui/blocks/KorvalaMasterControlRoom.h"
#include "ui/blocks/KorvalaMasterSessionRecall.h"
#include "platform/services/ScopedInstall.h"

namespace
{
/** Presses keys on an open menu: down n times, then return. */
void pickWithKeys (juce::Component& menu, int downs)
{
    for (int i = 0; i < downs; ++i)
        menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

/** Records the commands run. */
struct CommandRecorder : ApplicationServices
{
    bool invokeCommandAsync (int commandId) override
    {
        commands.push_back (commandId);
        return true;
    }

    // Not owned; null until a test points it at its own manager.
    DMixer::CMxFileMgr* getSessionFileManager() override { return manager; }

    std::vector<int> commands;
    DMixer::CMxFileMgr* manager = nullptr;
};
} // namespace

class MasterBlocksGuiTest : public MasterBlocksTest
{
protected:
    void show (juce::Component& block)
    {
        // The window takes the block's size, so the block must already have its final bounds when
        // it is passed in.
        window.setSize (block.getWidth(), block.getHeight());
        window.addAndMakeVisible (block);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        // Blocks are locals of the tests and are gone by now. Pending messages are delivered
        // before the base class clears the look-and-feel and the undo manager, so late callbacks
        // still find both.
        window.removeFromDesktop();
        window.removeAllChildren();
        pumpPendingMessages();
        MasterBlocksTest::TearDown();
    }

    juce::Component window;
};

TEST_F (MasterBlocksGuiTest, AuxChooserWritesTheChosenDestination)
{
    auto& mixer = loadSessionMixer (0);
    auto& aux = child (mixer, kAuxBus, 0);
    KorvalaAuxFader block (&aux);
    show (block);
    auto& chooser = *block.outputChooser;

    // The menu lists Monitor, then Line 1-2, Line 3-4...: two steps down from the top is Line 1-2.
    auto pickLine = whenMenuOpens ([] (juce::Component& menu) { pickWithKeys (menu, 2); });
    // Press and origin are the same point, so this counts as a plain press and not a drag. The
    // handler above has to be armed before it.
    chooser.mouseDown (mouseEventOn (chooser, { 10.0f, 5.0f }, { 10.0f, 5.0f }));
    ASSERT_TRUE (awaitMenuClosed());
    EXPECT_EQ (aux.GetIntValue (kPropOutputDestination), 8);
    EXPECT_EQ (chooser.getText(), "Line 1-2");

    auto dismiss = whenMenuOpens ([] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
    chooser.mouseDown (mouseEventOn (chooser, { 10.0f, 5.0f }, { 10.0f, 5.0f }));
    ASSERT_TRUE (awaitMenuClosed());
    EXPECT_EQ (aux.GetIntValue (kPropOutputDestination), 8) << "a dismissed menu writes nothing";

    block.setEnabled (false);
    // No handler is armed this time: an open menu would be the modal component, so finding none
    // shows that the press was ignored.
    chooser.mouseDown (mouseEventOn (chooser, { 10.0f, 5.0f }, { 10.0f, 5.0f }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "a disabled block opens no menu";
}

TEST_F (MasterBlocksGuiTest, SessionMenuOpensTheFileShownEvenWhenTheFolderChanges)
{
    auto recorderOwned = std::make_unique<CommandRecorder>();
    // Taken before the pointer is moved into the install below, as the test still reads the
    // recorded commands afterwards.
    auto& recorder = *recorderOwned;
    const ScopedInstall services (&ApplicationServices::install, std::move (recorderOwned));
    SessionFileManager manager;
    recorder.manager = &manager;
    const auto sessions = Paths::getDefaultSessionsFolder();
    sessions.getChildFile ("B.vexamix").replaceWithText ("<vexa_mixer_session/>");
    sessions.getChildFile ("C.vexamix").replaceWithText ("<vexa_mixer_session/>");

    {
        // The inner scope ends the block before the manager and the installed services it works
        // with.
        KorvalaMasterSessionRecall block (MixerServer::GetRoot());
        show (block);
        EXPECT_TRUE (block.isTimerRunning()) << "the menu is read again while the block shows";

        // While the list is open a new file appears in front of the others; the choice still names "C".
        auto pickC = whenMenuOpens (
            [&] (juce::Component& menu)
            {
                sessions.getChildFile ("A.vexamix").replaceWithText ("<vexa_mixer_session/>");
                // Calls the tick directly so that the folder is read again at exactly this moment,
                // with the menu still open.
                block.timerCallback();
                // The six steps are counted on the menu as it opened, with B and C only. C is the
                // second file there, but B would be second in a fresh list of A, B and C, so a
                // choice looked up by position in the new list would open the wrong file.
                pickWithKeys (menu, 6);
            });
        block.sessionMenu.showPopup();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! recorder.commands.empty(); }));

        EXPECT_EQ (recorder.commands, std::vector<int> { KorvalaMasterSessionRecall::kOpenRecalledSessionCommand });
        EXPECT_EQ (manager.GetFileToOpen(), sessions.getChildFile ("C.vexamix"));

        block.timerCallback();
        EXPECT_EQ (testAccess (block).getSessionFiles().size(), 3) << "once the list is closed the new file is listed";
        // Detaches the block while it is alive, because the window outlives this scope.
        window.removeAllChildren();
    }
}

TEST_F (MasterBlocksGuiTest, ControlRoomChecksSolosOnlyWhileShowing)
{
    auto& mixer = loadSessionMixer (0);
    KorvalaMasterControlRoom block (&outputOfType (mixer, 6));
    EXPECT_FALSE (block.isTimerRunning());

    show (block);
    EXPECT_TRUE (block.isTimerRunning());

    // Written straight to the third input, not through the block, so only the block's own check
    // can notice it.
    ASSERT_EQ (child (mixer, kInput, 2).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return block.soloClearButton.getToggleState(); }))
        << "a solo lights Solo Clear within a tick";

    // The timer must stop by itself although the solo is still on; nothing is hidden or cleared
    // before this point.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! block.isTimerRunning(); })) << "an idle control room rests";

    // A solo cleared while the window is hidden waits for it, and is checked once it shows again.
    window.setVisible (false);
    ASSERT_EQ (child (mixer, kInput, 2).SetBoolValue (kPropSolo, false, 0), kMxSuccess);
    EXPECT_FALSE (block.isTimerRunning()) << "a hidden window costs nothing";
    pumpMessagesToSeeNothingHappens (50);
    // The button still shows the old state although the model's solo is already off, which proves
    // that no check ran while hidden.
    EXPECT_TRUE (block.soloClearButton.getToggleState());
    window.setVisible (true);
    // Read without pumping messages, so showing the window must restart the timer at once; the
    // button itself may follow a tick later.
    EXPECT_TRUE (block.isTimerRunning());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! block.soloClearButton.getToggleState(); }));
    window.removeAllChildren();
}
