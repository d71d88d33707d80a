#include "tests/platform/PlatformTestAccess.h"
#include "tests/rack/RackTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"
#include "tests/platform/TrashTestSupport.h"
#include "tests/rack/views/DialogLabelEditing.h"
#include "tests/rack/views/WhenModal.h"
#include "ScreenPixels.h"
#include "XInput.h"

#include "platform/paths/Rack_Utils.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/snapshots/Rack_PortSnapshots.h"
#include "rack/views/snapshots/Rack_SmallOverview.h"
#include "rack/views/snapshots/Rack_SnapshotsSection.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "tests/rack/views/RackOnServer.h"

#include <sys/stat.h>

namespace
{
/** Answers the next question with the button of that text, noting its title and message. */
class Answer
{
public:
    explicit Answer (const juce::String& buttonText)
        : when (
            [this, buttonText] (Rack_Question& question)
            {
                title = question.GetTitleStrip().getButtonText();
                message = testAccess (question).GetMessageLabel().getText();

                for (int i = 0; i < question.GetNumButtons(); ++i)
                    if (testAccess (question).GetButton (i).getButtonText() == buttonText)
                        testAccess (question).GetButton (i).triggerClick();
            })
    {
    }

    bool asked() const { return when.hasRun(); }
    /** Serves the message loop until the question has been answered and has closed. */
    bool answered() const { return when.hasRunAndClosed(); }

    juce::String title, message;

private:
    WhenModal<Rack_Question> when;
};

/** The mixer engine over a simulated unit with its network server on a free loopback port, and the rack's window
    opened against it on the snapshots page. */
class Rack_SnapshotsGuiTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        testAccess (*prompts).showOwnWindows (true);
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits ({ makeUnit (32768, kT16) });
        start();
        ASSERT_NO_FATAL_FAILURE (startRackOnServer (server, rack));
        // The page acts on the list with the keyboard focus, which an earlier program on the display may hold.
        window().toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
        content().ShowPage (Rack_Selection::kPageSnapshots);
        section = dynamic_cast<Rack_SnapshotsSection*> (content().FindSection ("Snapshots"));
        ASSERT_NE (section, nullptr);
        pumpPendingMessages();
    }

    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    Rack_Window& window() const { return *testAccess (*rack).GetWindows().at (0); }
    Rack_Content& content() const { return testAccess (window()).GetContent(); }
    Rack_Snapshots& model() const { return rack->GetSnapshots(); }

    /** The snapshot files on the server's disk, as "folder/name", sorted. */
    static juce::StringArray files()
    {
        juce::StringArray names;
        const auto folder = Rack_Utils::GetSnapshotsFolder (false);

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.vexamix"))
            names.add (file.getRelativePathFrom (folder).upToLastOccurrenceOf (".vexamix", false, false));

        names.sort (false);
        return names;
    }

    /** Polls the section until its lists satisfy the condition. */
    bool pollUntil (const std::function<bool()>& condition)
    {
        return pumpMessagesUntil (
            [&]
            {
                section->Poll();
                return condition();
            });
    }

    /** The section's lists as "folder/name" for every snapshot of every folder. */
    juce::StringArray shown() const
    {
        juce::StringArray names;
        Rack_FileList list;
        model().GetSnapshotList (list);

        for (const auto& entry : testAccess (list).GetEntries())
            for (const auto& file : entry.files)
                names.add (entry.displayName + "/" + file.displayName);

        return names;
    }

    /** Saves snapshots through the model and waits until the server wrote them and the section shows them. */
    void makeSnapshots (const juce::StringArray& names)
    {
        for (const auto& name : names)
            ASSERT_TRUE (model().CreateSnapshot (name)) << name;

        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                for (const auto& name : names)
                    if (! files().contains (name))
                        return false;
                return true;
            }))
            << files().joinIntoString (", ");
        ASSERT_TRUE (pollUntil ([&] { return shown() == files(); }))
            << shown().joinIntoString (", ") << " / " << files().joinIntoString (", ");

        // The mixer's answers to the saves arrive late on a loaded machine; the rack agrees with it first.
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                return model().GetCurrentSnapshot() == serverValue (kPropSnapshot)
                       && model().GetPrimedSnapshot() == serverValue (kPropPrimedSnapshot);
            }))
            << model().GetPrimedSnapshot() << " / " << serverValue (kPropPrimedSnapshot);
        ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
        section->ReloadLists();
    }

    void selectFolder (const juce::String& folder)
    {
        testAccess (*section).GetFolderList().selectRow (testAccess (*section).GetFolderNames().indexOf (folder));
    }

    void selectSnapshot (const juce::String& path)
    {
        selectFolder (path.upToFirstOccurrenceOf ("/", false, false));
        section->GetSnapshotList().selectRow (
            testAccess (*section).GetSnapshotNames().indexOf (path.fromFirstOccurrenceOf ("/", false, false)));
    }

    /** Clicks a button of the section; the section acts at once. */
    void click (const juce::String& text)
    {
        auto* button = testAccess (*section).GetButton (text);
        ASSERT_NE (button, nullptr) << text;
        ASSERT_TRUE (button->isEnabled()) << text;
        section->buttonClicked (button);
    }

    static juce::String serverValue (int property) { return root().GetStringValue (property); }

    /** Marks the mix modified on the mixer (once it runs) and waits until the rack's mirror shows it: a mark set
        in the mirror alone is undone by the mixer's value whenever that arrives later. */
    void makeMixDirty()
    {
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                EXPECT_EQ (root().SetBoolValue (kPropDirty, true, 0), kMxSuccess);
                return testAccess (*rack).GetSession().dirty.Get();
            }));
    }

    /** The page's picture; written as a PNG into $KORVALA_SNAPSHOT_DIR when that is set. */
    juce::Image render (const juce::String& name)
    {
        auto image = content().createComponentSnapshot (content().getLocalBounds(), true, 1.0f);
        writeSnapshot (image, name);
        return image;
    }

    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
    Rack_SnapshotsSection* section = nullptr;
    ModalWatchdog watchdog;
};
} // namespace

TEST_F (Rack_SnapshotsGuiTest, SelectingPrimesRecallSetsTheCurrentSnapshotAndNewNumbersOnward)
{
    makeSnapshots (
        { "001 - Show/001 - Intro", "001 - Show/002 - Verse", "003 - Coda/001 - End", "002 - Encore/001 - Outro" });
    ASSERT_EQ (testAccess (*section).GetFolderNames(),
               juce::StringArray ({ "001 - Show", "002 - Encore", "003 - Coda" }));

    selectSnapshot ("001 - Show/002 - Verse");
    EXPECT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropPrimedSnapshot) == "001 - Show/002 - Verse"; }));
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (*section).GetPrimedNameLabel().getText() == "002 - Verse"; }))
        << testAccess (*section).GetPrimedNameLabel().getText();

    // Another folder clears the primed snapshot, on the server as well. The folder is neither the primed
    // snapshot's nor the current one's: each new snapshot started a new session on the mixer, whose "running"
    // makes the rack read the tree again, and that refresh may still move the lists to the current snapshot.
    selectFolder ("003 - Coda");
    EXPECT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropPrimedSnapshot).isEmpty(); }))
        << serverValue (kPropPrimedSnapshot) << " / " << model().GetPrimedSnapshot();
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "-");

    // Recall without a primed snapshot only tells the user.
    Answer nothingPrimed ("OK");
    click ("RECALL");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return nothingPrimed.asked(); }));
    EXPECT_EQ (nothingPrimed.message, "A snapshot wasn't selected to be primed for recall.");
    EXPECT_EQ (serverValue (kPropSnapshot), "002 - Encore/001 - Outro") << "the last snapshot made is current";

    // Down past the last snapshot of a folder goes on to the next folder with snapshots; up comes back.
    selectSnapshot ("001 - Show/002 - Verse");
    section->SelectNextSnapshot();
    EXPECT_EQ (model().GetPrimedSnapshot(), "002 - Encore/001 - Outro");
    section->SelectPreviousSnapshot();
    EXPECT_EQ (model().GetPrimedSnapshot(), "001 - Show/002 - Verse");

    // A modified current snapshot is offered for saving first; "Cancel" recalls nothing. The mixer's answers to the
    // selections above come first: one still on its way would prime its snapshot again.
    makeMixDirty();
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    Answer cancel ("Cancel");
    section->RecallSnapshot();
    EXPECT_TRUE (cancel.answered());
    EXPECT_EQ (cancel.message, "Do you want to save the changes made to the snapshot \"001 - Outro\"?");
    EXPECT_EQ (model().GetCurrentSnapshot(), "002 - Encore/001 - Outro");

    Answer dontSave ("Don't Save");
    section->RecallSnapshot();
    EXPECT_TRUE (dontSave.answered());
    EXPECT_FALSE (testAccess (*rack).GetSession().dirty.Get()) << "a recall clears the modified mark at once";
    EXPECT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropSnapshot) == "001 - Show/002 - Verse"; }));
    // The rack hears of the recall after the mixer made it.
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (*section).GetCurrentNameLabel().getText() == "002 - Verse"; }))
        << testAccess (*section).GetCurrentNameLabel().getText();
    EXPECT_TRUE (testAccess (*section).GetButton ("SAVE")->isEnabled());

    // NEW goes after the highest number of the selected folder and primes the new snapshot.
    selectFolder ("001 - Show");
    click ("NEW");
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("001 - Show/003 - Untitled"); }));
    // Primed once the mixer answers that it made it.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return model().GetPrimedSnapshot() == "001 - Show/003 - Untitled"; }))
        << model().GetPrimedSnapshot();
    // Updates of the earlier recall may still be on their way; the server's own answer selects the new one.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return section->GetSnapshotList().GetSelectedText() == "003 - Untitled"; }))
        << section->GetSnapshotList().GetSelectedText();

    // The small map shows the mixer's plug-ins, an off one in its own colour.
    auto& session = testAccess (*rack).GetSession();
    session.SetEffectName (0, 0, "Vexa EQ", true);
    session.SetEffectName (3, 1, "Vexa Delay", true);
    session.SetEffectPower (3, 1, false, true);
    const auto& map = testAccess (*section).GetSmallOverview();
    const auto origin = map.getScreenPosition() - content().getScreenPosition();
    const int w = map.getWidth() / session.GetNumStrips(), r = map.getHeight() / session.GetNumInsertSlots();
    juce::Image picture;
    // The map repaints once the changes have come round; each change may come round in a repaint of its own.
    const auto both = [&]
    {
        return picture.getPixelAt (origin.x + w / 2, origin.y + r / 2) == Rack_LookAndFeel::GetColour (9)
               && picture.getPixelAt (origin.x + 3 * w + w / 2, origin.y + r + r / 2)
                      == Rack_LookAndFeel::GetColour (10);
    };
    pumpMessagesUntil (
        [&]
        {
            picture = render ("rack-snapshots-page");
            return both();
        });
    EXPECT_EQ (picture.getPixelAt (origin.x + w / 2, origin.y + r / 2), Rack_LookAndFeel::GetColour (9));
    EXPECT_EQ (picture.getPixelAt (origin.x + 3 * w + w / 2, origin.y + r + r / 2), Rack_LookAndFeel::GetColour (10));
}

// Asked from inside a dispatched message (a click, a key command, the automation port), an operation's dialog
// shows and the call returns at once; the operation goes on when the dialog answers. A rack window closing with a
// dialog open ends it as Cancel, and nothing reaches the mixer.
TEST_F (Rack_SnapshotsGuiTest, OperationsAskedFromAMessageReturnAtOnceAndAClosedRackRunsNone)
{
    makeSnapshots ({ "001 - Show/001 - Intro", "001 - Show/002 - Verse" });
    selectSnapshot ("001 - Show/002 - Verse");

    WhenModal<Rack_GetStringDialog> rename (
        [] (Rack_GetStringDialog& dialog)
        {
            replace (dialog.GetTextLabel(), "Chorus");
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    bool returned = false, openOnReturn = false;
    juce::MessageManager::callAsync (
        [&]
        {
            section->RenameSnapshot();
            openOnReturn =
                dynamic_cast<Rack_GetStringDialog*> (juce::Component::getCurrentlyModalComponent()) != nullptr
                && ! rename.hasRun();
            returned = true;
        });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return returned; }));
    EXPECT_TRUE (openOnReturn) << "the call returned with its dialog still open";
    ASSERT_TRUE (rename.hasRunAndClosed());
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("001 - Show/002 - Chorus"); }))
        << files().joinIntoString (", ");

    // A move onto a taken number; the window closes while the question about it is open.
    ASSERT_TRUE (pollUntil ([&] { return shown() == files(); }));
    selectSnapshot ("001 - Show/002 - Chorus");
    const auto before = files();
    WhenModal<Rack_Move> move (
        [] (Rack_Move& dialog)
        {
            replace (testAccess (dialog).GetPositionEditor(), "1");
            dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        });
    bool closed = false;
    WhenModal<Rack_Question> closing (
        [&] (Rack_Question& question)
        {
            EXPECT_EQ (question.GetTitleStrip().getButtonText(), "SNAPSHOT EXISTS");
            juce::MessageManager::callAsync (
                [&]
                {
                    section = nullptr;
                    rack->DeleteWindows();
                    closed = true;
                });
        });
    section->MoveSnapshot();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return closed; }));
    ASSERT_TRUE (closing.hasRunAndClosed()) << "the question has gone, its completion run";
    EXPECT_EQ (shown(), before) << "the model, which changes its list as it posts, moved nothing";
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_EQ (files(), before) << "a dialog closed with its window moves nothing";
}

TEST_F (Rack_SnapshotsGuiTest, SaveAsRenameMoveAndDeleteRenumberOnTheServer)
{
    makeSnapshots (
        { "001 - Show/001 - Intro", "001 - Show/002 - Verse", "001 - Show/003 - Bridge", "002 - Encore/001 - Outro" });

    // "SAVE AS..." with a title only takes the next number of the chosen folder.
    selectFolder ("002 - Encore");
    WhenModal<Rack_SaveAs> saveAs (
        [] (Rack_SaveAs& dialog)
        {
            EXPECT_EQ (dialog.GetFolder(), "002 - Encore");
            replace (testAccess (dialog).GetNameEditor(), "Finale");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    click ("SAVE AS...");
    ASSERT_TRUE (saveAs.hasRunAndClosed());
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("002 - Encore/002 - Finale"); }));
    // The file is written before the mixer's answer reaches the rack, which then selects the saved snapshot.
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (*section).GetCurrentNameLabel().getText() == "002 - Finale"; }))
        << testAccess (*section).GetCurrentNameLabel().getText();

    // A rename keeps the number; the same title again posts nothing.
    selectSnapshot ("001 - Show/002 - Verse");
    WhenModal<Rack_GetStringDialog> rename (
        [] (Rack_GetStringDialog& dialog)
        {
            EXPECT_EQ (testAccess (dialog).GetMessageLabel()->getText(), "Renaming snapshot \"Verse\".");
            replace (dialog.GetTextLabel(), "Chorus");
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    section->RenameSnapshot();
    ASSERT_TRUE (rename.hasRunAndClosed());
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "002 - Chorus") << "shown before the server answers";
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("001 - Show/002 - Chorus"); }));
    EXPECT_FALSE (files().contains ("001 - Show/002 - Verse"));

    // A move onto a taken number with "Shuffle" makes room.
    selectSnapshot ("001 - Show/003 - Bridge");
    WhenModal<Rack_Move> move (
        [] (Rack_Move& dialog)
        {
            replace (testAccess (dialog).GetPositionEditor(), "1");
            for (auto* child : dialog.GetPanel().getChildren())
                if (auto* button = dynamic_cast<Rack_TextButton*> (child);
                    button != nullptr && button->getButtonText() == "MOVE")
                    button->triggerClick();
        });
    Answer shuffle ("Shuffle");
    section->MoveSnapshot();
    ASSERT_TRUE (move.hasRunAndClosed() && shuffle.answered());
    EXPECT_EQ (shuffle.title, "SNAPSHOT EXISTS");
    EXPECT_EQ (shuffle.message, "\"001 - Intro\" exists at the new location.  Would you like to Overwrite it with "
                                "\"001 - Bridge\" or Shuffle the snapshots to make room?");
    const juce::StringArray shuffled { "001 - Show/001 - Bridge", "001 - Show/002 - Intro", "001 - Show/003 - Chorus" };
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto now = files();
            now.removeString ("002 - Encore/001 - Outro");
            now.removeString ("002 - Encore/002 - Finale");
            return now == shuffled;
        }))
        << files().joinIntoString (", ");
    EXPECT_TRUE (pollUntil ([&] { return shown() == files(); }));

    // Deleting a snapshot asks with its title; deleting a folder takes its snapshots with it.
    selectSnapshot ("002 - Encore/001 - Outro");
    Answer deleteSnapshot ("OK");
    section->DeleteSnapshot();
    EXPECT_TRUE (deleteSnapshot.answered());
    EXPECT_EQ (deleteSnapshot.message, "Are you sure you want to delete the \"Outro\" snapshot?");
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! files().contains ("002 - Encore/001 - Outro"); }));

    selectFolder ("002 - Encore");
    Answer deleteFolder ("OK");
    section->DeleteFolder();
    EXPECT_TRUE (deleteFolder.answered());
    EXPECT_EQ (deleteFolder.message, "Are you sure you want to delete the \"Encore\" folder?");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return files() == shuffled; })) << files().joinIntoString (", ");
    EXPECT_FALSE (testAccess (*section).GetFolderNames().contains ("002 - Encore"));

    // A folder moves to another number and keeps its title.
    selectFolder ("001 - Show");
    WhenModal<Rack_Move> moveFolder (
        [] (Rack_Move& dialog)
        {
            EXPECT_EQ (testAccess (dialog).GetFolderChooser(), nullptr);
            replace (testAccess (dialog).GetPositionEditor(), "5");
            for (auto* child : dialog.GetPanel().getChildren())
                if (auto* button = dynamic_cast<Rack_TextButton*> (child);
                    button != nullptr && button->getButtonText() == "MOVE")
                    button->triggerClick();
        });
    section->MoveFolder();
    ASSERT_TRUE (moveFolder.hasRunAndClosed());
    EXPECT_EQ (testAccess (*section).GetFolderNames(), juce::StringArray ({ "005 - Show" }))
        << "shown before the server answers";
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("005 - Show/001 - Bridge"); }))
        << files().joinIntoString (", ");
}

// The rack going while the mixer has not answered an operation yet (a quit right after a click) asks nothing on its
// way out: no question about the lost answer opens over windows that are closing, to outlive them.
TEST_F (Rack_SnapshotsGuiTest, ARackThatGoesBeforeTheMixerAnswersAsksNothingOnItsWayOut)
{
    makeSnapshots ({ "001 - Show/001 - Intro" });
    selectSnapshot ("001 - Show/001 - Intro");

    // The question answers at once, so the delete is sent before the mixer can have answered it.
    testAccess (*prompts).showOwnWindows (false);
    testAccess (*prompts).answerQuestion (1);
    section->DeleteSnapshot();
    const auto asked = testAccess (*prompts).getRecords().size();
    ASSERT_EQ (testAccess (*prompts).getRecords().back().title, "Delete Snapshot");

    testAccess (*prompts).showOwnWindows (true);
    rack.reset();

    EXPECT_EQ (testAccess (*prompts).getRecords().size(), asked) << testAccess (*prompts).getRecords().back().message;
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0) << "a window outlived the rack";
}

// A name is never its number alone: an empty or blank title is refused with a message and nothing is renamed.
TEST_F (Rack_SnapshotsGuiTest, ARenameToAnEmptyOrBlankTitleIsRefusedAndRenamesNothing)
{
    makeSnapshots ({ "001 - Show/001 - Intro" });
    const auto before = files();

    for (const auto* typed : { "", "   " })
    {
        for (const bool folder : { false, true })
        {
            SCOPED_TRACE (juce::String (folder ? "folder " : "snapshot ") + "\"" + typed + "\"");
            selectSnapshot ("001 - Show/001 - Intro");

            if (folder)
                selectFolder ("001 - Show");

            WhenModal<Rack_GetStringDialog> rename (
                [typed] (Rack_GetStringDialog& dialog)
                {
                    replace (dialog.GetTextLabel(), typed);
                    testAccess (dialog).GetOkButton()->triggerClick();
                });
            Answer refusal ("OK");

            folder ? section->RenameFolder() : section->RenameSnapshot();
            ASSERT_TRUE (rename.hasRunAndClosed());
            EXPECT_TRUE (refusal.answered());
            EXPECT_EQ (refusal.title, folder ? "RENAME SNAPSHOT FOLDER" : "RENAME SNAPSHOT");
            EXPECT_EQ (refusal.message, folder ? "The title cannot be empty. \"Show\" is kept."
                                               : "The title cannot be empty. \"Intro\" is kept.");
            pumpPendingMessages();
            EXPECT_EQ (files(), before);
        }
    }
}

TEST_F (Rack_SnapshotsGuiTest, SaveAsMakesTheSavedSnapshotCurrentAndPrimedOnTheServerAsInTheRack)
{
    makeSnapshots ({ "001 - Show/001 - Intro", "002 - Encore/001 - Outro" });
    selectSnapshot ("001 - Show/001 - Intro");
    section->RecallSnapshot();
    ASSERT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropSnapshot) == "001 - Show/001 - Intro"; }));
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));

    WhenModal<Rack_SaveAs> saveAs (
        [] (Rack_SaveAs& dialog)
        {
            replace (testAccess (dialog).GetNameEditor(), "Finale");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    click ("SAVE AS...");
    ASSERT_TRUE (saveAs.hasRunAndClosed());
    const juce::String saved ("001 - Show/002 - Finale");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return files().contains (saved); }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return serverValue (kPropSnapshot) == saved; }))
        << serverValue (kPropSnapshot);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return serverValue (kPropPrimedSnapshot) == saved; }))
        << serverValue (kPropPrimedSnapshot);
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    EXPECT_EQ (model().GetCurrentSnapshot(), saved);
    EXPECT_EQ (model().GetPrimedSnapshot(), saved);
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "002 - Finale");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "002 - Finale");

    // A recall brings back the highlighted snapshot, the one just saved.
    section->RecallSnapshot();
    pumpPendingMessages();
    EXPECT_EQ (serverValue (kPropSnapshot), saved);
    EXPECT_EQ (model().GetCurrentSnapshot(), saved);
}

TEST_F (Rack_SnapshotsGuiTest, ExportAndImportThroughAVolumeAndAFailedExportKeepsTheEarlierSet)
{
    makeSnapshots ({ "001 - Show/001 - Intro", "002 - Encore/001 - Outro" });
    const auto sets = home.getHome().getChildFile ("Documents/Brenmoor/Exported Snapshots");

    const auto exportAs = [&] (const juce::String& name, const juce::String& picture)
    {
        WhenModal<Rack_PortSnapshots> dialog (
            [&] (Rack_PortSnapshots& port)
            {
                EXPECT_EQ (port.GetFolder(), "Documents") << "the documents folder is the user's volume";
                if (picture.isNotEmpty())
                {
                    auto image = content().createComponentSnapshot (content().getLocalBounds());
                    juce::Graphics g (image);
                    g.setOrigin (port.getScreenPosition() - content().getScreenPosition());
                    port.paintEntireComponent (g, true);
                    writeSnapshot (image, picture);
                }
                replace (testAccess<Rack_SaveAs> (port).GetNameEditor(), name);
                testAccess<Rack_SaveAs> (port).GetSaveButton().triggerClick();
            },
            [] (Rack_PortSnapshots& port)
            {
                return testAccess (port).GetWaitingButton() == nullptr
                       && testAccess<Rack_SaveAs> (port).GetNameEditor()->isBeingEdited();
            });
        click ("EXPORT ALL");
        EXPECT_TRUE (dialog.hasRunAndClosed());
    };

    exportAs ("Live", "rack-snapshots-export-dialog");
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return sets.getChildFile ("Live/002 - Encore/001 - Outro.vexamix").existsAsFile(); }));

    // A set that cannot be copied whole fails; the earlier set of that name stays and the user is told.
    const auto pipe = Rack_Utils::GetSnapshotsFolder (false).getChildFile ("002 - Encore/pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    Answer overwrite ("OK");
    exportAs ("Live", {});
    EXPECT_TRUE (overwrite.answered());
    EXPECT_EQ (overwrite.title, "SNAPSHOT FOLDER EXISTS");
    Answer failed ("OK");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return failed.asked(); }));
    EXPECT_TRUE (failed.message.contains ("failed")) << failed.message;
    EXPECT_TRUE (sets.getChildFile ("Live/001 - Show/001 - Intro.vexamix").existsAsFile());
    EXPECT_TRUE (sets.getChildFile ("Live/002 - Encore/001 - Outro.vexamix").existsAsFile());
    pipe.deleteFile();

    // Import with no snapshots left replaces without asking; a double-click on the set confirms.
    selectFolder ("001 - Show");
    Answer deleteShow ("OK");
    section->DeleteFolder();
    ASSERT_TRUE (deleteShow.answered());
    selectFolder ("002 - Encore");
    Answer deleteEncore ("OK");
    section->DeleteFolder();
    ASSERT_TRUE (pumpMessagesUntil ([] { return files().isEmpty(); })) << files().joinIntoString (", ");
    // The rack's list follows the mixer's answer, which comes after the files are gone.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            section->ReloadLists();
            return testAccess (*section).GetFolderNames().isEmpty();
        }))
        << testAccess (*section).GetFolderNames().joinIntoString (", ");

    WhenModal<Rack_PortSnapshots> import (
        [] (Rack_PortSnapshots& port)
        {
            EXPECT_EQ (testAccess<Rack_SaveAs> (port).GetNameEditor(), nullptr) << "import has no name row";
            const int row = testAccess<Rack_SaveAs> (port).GetShownNames().indexOf ("Live");
            ASSERT_GE (row, 0);
            testAccess<Rack_SaveAs> (port).GetNameList().selectRow (row);
            port.listRowDoubleClicked (testAccess<Rack_SaveAs> (port).GetNameList(), row);
        },
        [] (Rack_PortSnapshots& port) { return testAccess (port).GetWaitingButton() == nullptr; });
    click ("IMPORT ALL");
    ASSERT_TRUE (import.hasRunAndClosed());
    EXPECT_TRUE (pumpMessagesUntil (
        [] {
            return files() == juce::StringArray ({ "001 - Show/001 - Intro", "002 - Encore/001 - Outro" });
        }))
        << files().joinIntoString (", ");
    EXPECT_TRUE (pollUntil ([&] { return testAccess (*section).GetFolderNames().size() == 2; }));

    // A set that cannot be copied whole imports nothing, and the user is told.
    const auto setPipe = sets.getChildFile ("Live/001 - Show/pipe");
    ASSERT_EQ (::mkfifo (setPipe.getFullPathName().toRawUTF8(), 0600), 0);
    WhenModal<Rack_PortSnapshots> importAgain (
        [] (Rack_PortSnapshots& port)
        {
            const int row = testAccess<Rack_SaveAs> (port).GetShownNames().indexOf ("Live");
            ASSERT_GE (row, 0);
            testAccess<Rack_SaveAs> (port).GetNameList().selectRow (row);
            port.listRowDoubleClicked (testAccess<Rack_SaveAs> (port).GetNameList(), row);
        },
        [] (Rack_PortSnapshots& port) { return testAccess (port).GetWaitingButton() == nullptr; });
    Answer append ("Append");
    click ("IMPORT ALL");
    ASSERT_TRUE (importAgain.hasRunAndClosed() && append.answered());
    Answer importFailed ("OK");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return importFailed.answered(); }));
    EXPECT_TRUE (importFailed.message.startsWith ("The snapshots of \"Live\" on \"Documents\" were not imported."))
        << importFailed.message;
    EXPECT_EQ (files(), juce::StringArray ({ "001 - Show/001 - Intro", "002 - Encore/001 - Outro" }));
}

TEST_F (Rack_SnapshotsGuiTest, NewAsksBeforeDroppingChangesThatNoSnapshotHolds)
{
    ASSERT_TRUE (model().GetCurrentSnapshot().isEmpty());
    makeMixDirty();

    Answer cancel ("Cancel");
    click ("NEW");
    EXPECT_TRUE (cancel.answered());
    EXPECT_EQ (cancel.title, "UNSAVED CHANGES");
    EXPECT_EQ (cancel.message,
               "The mix has changes that no snapshot holds.  Do you want to go on without saving them?");
    pumpPendingMessages();
    EXPECT_TRUE (files().isEmpty()) << files().joinIntoString (", ");

    Answer dontSave ("Don't Save");
    click ("NEW");
    EXPECT_TRUE (dontSave.answered());
    EXPECT_TRUE (pumpMessagesUntil ([] { return files().contains ("000 - Untitled/000 - Untitled"); }));
}

TEST_F (Rack_SnapshotsGuiTest, AfterADialogOperationsActOnTheRowTappedLast)
{
    // Made last, Intro is the current snapshot: where the rack reads the mixer tree again and so selects the
    // current snapshot, it selects the rows the rounds tap.
    makeSnapshots ({ "004 - Set 4/001 - Outro", "003 - Set 3/002 - Verse", "003 - Set 3/001 - Intro" });

    // Taps and keys reach the program through the X server, as a user's do.
    XInput input;
    const auto row = [] (Rack_ListBox& list, int index)
    { return list.getScreenPosition() + juce::Point<int> (list.getWidth() / 2, index * 60 + 30); };
    const auto button = [&] (const juce::String& text)
    { return testAccess (*section).GetButton (text)->getScreenBounds().getCentre(); };
    const auto noDialog = [] { return juce::Component::getCurrentlyModalComponent() == nullptr; };
    auto& folders = testAccess (*section).GetFolderList();
    auto& snapshots = section->GetSnapshotList();

    // Each round opens a dialog of the page and cancels it with Escape, then taps a row: that row's list takes the
    // keyboard focus, the kind label names it and DELETE asks about that row.
    struct Round
    {
        const char* dialog;
        bool tapsSnapshot;
        const char* kind;
        const char* question;
    };
    const Round rounds[] = {
        { "RENAME", true, "SNAPSHOT", "Are you sure you want to delete the \"Intro\" snapshot?" },
        { "RENAME", false, "FOLDER", "Are you sure you want to delete the \"Set 3\" folder?" },
        { "MOVE", true, "SNAPSHOT", "Are you sure you want to delete the \"Intro\" snapshot?" },
    };

    for (const auto& round : rounds)
    {
        SCOPED_TRACE (juce::String (round.dialog) + (round.tapsSnapshot ? ", then a snapshot" : ", then a folder"));
        input.click (row (folders, 0));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*section).GetKindLabel().getText() == "FOLDER"; }));
        input.click (row (snapshots, 1));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*section).GetKindLabel().getText() == "SNAPSHOT"; }));

        WhenModal<Rack_DialogWindow> cancel ([&] (Rack_DialogWindow&) { input.key ("Escape"); });
        input.click (button (round.dialog));
        // The dialog's window goes in its completion, after the modal state ended: taps wait until it has gone.
        ASSERT_TRUE (cancel.hasRunAndClosed() && noDialog());

        auto& tapped = round.tapsSnapshot ? snapshots : folders;
        input.click (row (tapped, 0));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tapped.getSelectedRow() == 0; }));
        pumpMessagesUntil ([&] { return tapped.hasKeyboardFocus (true); });
        EXPECT_TRUE (tapped.hasKeyboardFocus (true)) << "the tapped list takes the keyboard focus";
        EXPECT_EQ (testAccess (*section).GetKindLabel().getText(), round.kind);

        Answer refuse ("Cancel");
        input.click (button ("DELETE"));
        EXPECT_TRUE (refuse.answered() && noDialog());
        EXPECT_EQ (refuse.message, round.question);
    }

    EXPECT_EQ (files().size(), 3) << "nothing was deleted";
}

// A save the mixer refuses (a folder stands where the snapshot's file would go) is said on the page with the
// mixer's reason, and on the LOG page; the rack shows no new current or primed snapshot, and nothing is removed.
TEST_F (Rack_SnapshotsGuiTest, ASaveTheMixerRefusesIsSaidWithItsReasonAndMarksNothing)
{
    makeSnapshots ({ "001 - Show/001 - Intro" });
    const juce::String current ("001 - Show/001 - Intro");
    ASSERT_EQ (serverValue (kPropSnapshot), current);
    const auto obstacle = Rack_Utils::GetSnapshotsFolder (false).getChildFile ("001 - Show/002 - Verse 2.vexamix");
    ASSERT_TRUE (obstacle.createDirectory());
    ASSERT_TRUE (pollUntil ([&] { return shown().contains ("001 - Show/002 - Verse 2"); }));
    const auto before = files();

    selectFolder ("001 - Show");
    WhenModal<Rack_SaveAs> saveAs (
        [] (Rack_SaveAs& dialog)
        {
            replace (testAccess (dialog).GetNameEditor(), "002 - Verse 2");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    Answer overwrite ("OK");
    click ("SAVE AS...");
    ASSERT_TRUE (saveAs.hasRunAndClosed() && overwrite.answered());

    juce::String title, message;
    WhenModal<Rack_Question> refused (
        [&] (Rack_Question& question)
        {
            title = question.GetTitleStrip().getButtonText();
            message = testAccess (question).GetMessageLabel().getText();
            writeSnapshot (grabScreenArea (content().getScreenBounds()), "rack-snapshots-save-refused");
            testAccess (question).GetButton (0).triggerClick();
        });
    ASSERT_TRUE (refused.hasRunAndClosed());
    EXPECT_EQ (title, "SAVE SNAPSHOT AS");
    EXPECT_TRUE (message.startsWith ("The snapshot \"001 - Show/002 - Verse 2\" was not saved.")) << message;
    EXPECT_TRUE (message.contains ("is a folder")) << message;

    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    EXPECT_EQ (serverValue (kPropSnapshot), current);
    EXPECT_EQ (model().GetCurrentSnapshot(), current);
    EXPECT_NE (model().GetPrimedSnapshot(), "001 - Show/002 - Verse 2");
    EXPECT_NE (testAccess (*section).GetPrimedNameLabel().getText(), "002 - Verse 2");
    EXPECT_EQ (files(), before);
    EXPECT_TRUE (rack->GetClient().GetMixerLog().GetLines().joinIntoString ("\n").contains (
        "Unable to save snapshot \"001 - Show/002 - Verse 2\""))
        << rack->GetClient().GetMixerLog().GetLines().joinIntoString ("\n");
}

// Another client of the mixer primes a snapshot: the rack's lists show it in place of the row tapped before, so
// RECALL loads the row the list shows.
TEST_F (Rack_SnapshotsGuiTest, ASnapshotAnotherClientPrimesIsTheRowShownAndTheOneRecalled)
{
    makeSnapshots ({ "001 - Show/005 - Two", "001 - Show/001 - One" });
    selectSnapshot ("001 - Show/001 - One");
    ASSERT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropPrimedSnapshot) == "001 - Show/001 - One"; }));
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));

    juce::StreamingSocket other;
    ASSERT_TRUE (other.connect ("127.0.0.1", server->getPort(), 5000));
    const std::string prime = "set /PrimedSnapshot/value \"001 - Show/005 - Two\"";
    ASSERT_EQ (other.write (prime.c_str(), (int) prime.size() + 1), (int) prime.size() + 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return model().GetPrimedSnapshot() == "001 - Show/005 - Two"; }));
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "005 - Two");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "005 - Two");
    EXPECT_EQ (serverValue (kPropPrimedSnapshot), "001 - Show/005 - Two") << "the rack primed nothing back";

    click ("RECALL");
    EXPECT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropSnapshot) == "001 - Show/005 - Two"; }))
        << serverValue (kPropSnapshot);

    // What the mixer refuses the other client goes to that client: this rack's LOG page holds only its own reasons.
    const std::string refused = R"(post / {"command": "deleteSnapshot", "snapshotName": "009 - None/001 - Gone"})";
    ASSERT_EQ (other.write (refused.c_str(), (int) refused.size() + 1), (int) refused.size() + 1);
    std::string heard;
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            char bytes[4096];

            while (other.waitUntilReady (true, 0) == 1)
            {
                const int read = other.read (bytes, (int) sizeof (bytes), false);

                if (read <= 0)
                    break;

                heard.append (bytes, (size_t) read);
            }

            return heard.find ("\"result\"") != std::string::npos;
        }))
        << "the mixer answered the other client";
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    EXPECT_FALSE (rack->GetClient().GetMixerLog().GetLines().joinIntoString ("\n").contains ("009 - None"))
        << rack->GetClient().GetMixerLog().GetLines().joinIntoString ("\n");
}

// IMPORT ALL with "Replace" sends every snapshot there was to the Trash: the current and primed names no longer
// name snapshots, the mix is held by no file, and SAVE cannot make the replaced snapshot again beside the set.
TEST_F (Rack_SnapshotsGuiTest, AfterAReplacingImportNoReplacedSnapshotIsCurrentOrPrimed)
{
    makeSnapshots ({ "001 - Show/001 - Intro" });
    const auto sets = home.getHome().getChildFile ("Documents/Brenmoor/Exported Snapshots");
    WhenModal<Rack_PortSnapshots> exportDialog (
        [] (Rack_PortSnapshots& port)
        {
            replace (testAccess<Rack_SaveAs> (port).GetNameEditor(), "Live");
            testAccess<Rack_SaveAs> (port).GetSaveButton().triggerClick();
        },
        [] (Rack_PortSnapshots& port)
        {
            return testAccess (port).GetWaitingButton() == nullptr
                   && testAccess<Rack_SaveAs> (port).GetNameEditor()->isBeingEdited();
        });
    click ("EXPORT ALL");
    ASSERT_TRUE (exportDialog.hasRunAndClosed());
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return sets.getChildFile ("Live/001 - Show/001 - Intro.vexamix").existsAsFile(); }));

    // A snapshot the set does not hold is current and primed when the set replaces them all.
    makeSnapshots ({ "002 - Encore/001 - Outro" });
    selectSnapshot ("002 - Encore/001 - Outro");
    ASSERT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropPrimedSnapshot) == "002 - Encore/001 - Outro"; }));
    ASSERT_EQ (serverValue (kPropSnapshot), "002 - Encore/001 - Outro");
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));

    WhenModal<Rack_PortSnapshots> importDialog (
        [] (Rack_PortSnapshots& port)
        {
            const int row = testAccess<Rack_SaveAs> (port).GetShownNames().indexOf ("Live");
            ASSERT_GE (row, 0);
            testAccess<Rack_SaveAs> (port).GetNameList().selectRow (row);
            port.listRowDoubleClicked (testAccess<Rack_SaveAs> (port).GetNameList(), row);
        },
        [] (Rack_PortSnapshots& port) { return testAccess (port).GetWaitingButton() == nullptr; });
    Answer replaceAll ("Replace");
    click ("IMPORT ALL");
    ASSERT_TRUE (importDialog.hasRunAndClosed() && replaceAll.answered());
    ASSERT_TRUE (pumpMessagesUntil ([] { return files() == juce::StringArray ("001 - Show/001 - Intro"); }))
        << files().joinIntoString (", ");

    EXPECT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropSnapshot).isEmpty(); }))
        << serverValue (kPropSnapshot);
    EXPECT_EQ (serverValue (kPropPrimedSnapshot), "");
    EXPECT_TRUE (root().GetBoolValue (kPropDirty)) << "no file holds the mix";
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    section->UpdateControls();
    EXPECT_EQ (testAccess (*section).GetCurrentNameLabel().getText(), "-");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "-");
    EXPECT_TRUE (testAccess (*rack).GetSession().dirty.Get());
    EXPECT_FALSE (testAccess (*section).GetButton ("SAVE")->isEnabled());

    section->SaveSnapshot();
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_EQ (files(), juce::StringArray ("001 - Show/001 - Intro")) << "the replaced snapshot is not made again";
}

// A recall the mixer refuses (the snapshot's file does not parse) is said with the reason; behind that message the
// info strip and the page name the snapshot that is still loaded, with the changes the mix still holds.
TEST_F (Rack_SnapshotsGuiTest, BehindARefusedRecallTheInfoStripNamesTheSnapshotStillLoaded)
{
    makeSnapshots ({ "001 - Show/002 - Broken", "001 - Show/001 - Intro" });
    ASSERT_TRUE (Rack_Utils::GetSnapshotsFolder (false)
                     .getChildFile ("001 - Show/002 - Broken.vexamix")
                     .replaceWithText ("<mixer_tree"));
    auto* info = dynamic_cast<Rack_InfoSection*> (content().FindSection ("Info Section"));
    ASSERT_NE (info, nullptr);
    ASSERT_EQ (testAccess (*info).GetSnapshotText(), "Intro");

    selectSnapshot ("001 - Show/002 - Broken");
    ASSERT_TRUE (pumpMessagesUntil ([] { return serverValue (kPropPrimedSnapshot) == "001 - Show/002 - Broken"; }));
    makeMixDirty();
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));

    juce::String message, stripBehind, currentBehind;
    bool dirtyBehind = false;
    Answer dontSave ("Don't Save");
    WhenModal<Rack_Question> refused (
        [&] (Rack_Question& question)
        {
            message = testAccess (question).GetMessageLabel().getText();
            stripBehind = testAccess (*info).GetSnapshotText();
            currentBehind = testAccess (*section).GetCurrentNameLabel().getText();
            dirtyBehind = testAccess (*rack).GetSession().dirty.Get();
            writeSnapshot (grabScreenArea (content().getScreenBounds()), "rack-snapshots-recall-refused");
            testAccess (question).GetButton (0).triggerClick();
        },
        [] (Rack_Question& question) { return question.GetTitleStrip().getButtonText() == "RECALL SNAPSHOT"; });
    click ("RECALL");
    ASSERT_TRUE (dontSave.answered());
    ASSERT_TRUE (refused.hasRunAndClosed());
    EXPECT_TRUE (message.startsWith ("The snapshot \"001 - Show/002 - Broken\" was not recalled.")) << message;
    EXPECT_EQ (stripBehind, "Intro");
    EXPECT_EQ (currentBehind, "001 - Intro");
    EXPECT_TRUE (dirtyBehind) << "the changes are still in the mix, and the strip shows them";
    EXPECT_EQ (serverValue (kPropSnapshot), "001 - Show/001 - Intro");
    EXPECT_TRUE (root().GetBoolValue (kPropDirty));
}

// The import and export dialogs ask the mixer for its volumes and sets, which it gives only when asked: opening
// one leaves nothing in the rack's log.
TEST_F (Rack_SnapshotsGuiTest, OpeningTheImportOrExportDialogLeavesTheLogAsItWas)
{
    makeSnapshots ({ "001 - Show/001 - Intro" });
    const auto& log = rack->GetClient().GetMixerLog();

    for (const auto* button : { "EXPORT ALL", "IMPORT ALL" })
    {
        SCOPED_TRACE (button);
        const auto before = log.GetLines();
        WhenModal<Rack_PortSnapshots> dialog ([] (Rack_PortSnapshots& port) { port.exitModalState (0); },
                                              [] (Rack_PortSnapshots& port)
                                              { return testAccess (port).GetWaitingButton() == nullptr; });
        click (button);
        ASSERT_TRUE (dialog.hasRunAndClosed());
        EXPECT_TRUE (testAccess (*rack).GetSession().IsConnected());
        ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
        EXPECT_EQ (log.GetLines(), before) << log.GetLines().joinIntoString ("\n");
    }
}
