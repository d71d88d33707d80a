#include "tests/rack/RackTestAccess.h"
#include "MalformedNumbers.h"
#include "ScreenPixels.h"
#include "tests/rack/client/UnconnectedServer.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/DialogLabelEditing.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/snapshots/Rack_SnapshotsSection.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <functional>
#include <optional>
#include <vector>

namespace
{
void clickMove (Rack_Move& dialog)
{
    for (auto* child : dialog.GetPanel().getChildren())
        if (auto* button = dynamic_cast<Rack_TextButton*> (child);
            button != nullptr && button->getButtonText() == "MOVE")
            button->triggerClick();
}

/** The snapshots page of a window whose server never answers: the model changes its list at once and its posts
    go nowhere, so the questions and the local results show. */
class Rack_SnapshotsSectionGuiTest : public RackMixerTreeFixture
{
protected:
    Rack_SnapshotsSectionGuiTest()
    {
        setMixer (4, 4);
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        document->snapshots = &snapshots;
        document->selection.SetPage (Rack_Selection::kPageSnapshots);
        section = std::make_unique<Rack_SnapshotsSection> (*document);
        section->setLookAndFeel (&lookAndFeel);
        section->setBounds (0, 0, 1920, 960);
        section->addToDesktop (0);
        section->setVisible (true);
    }

    ~Rack_SnapshotsSectionGuiTest() override { section.reset(); }

    void load (const juce::StringArray& names)
    {
        juce::Array<juce::var> reply;

        for (const auto& name : names)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("value", name);
            reply.add (juce::var (entry));
        }

        snapshots.SetFromReply (reply);
        section->ReloadLists();
    }

    juce::StringArray names() const
    {
        Rack_FileList list;
        snapshots.GetSnapshotList (list);
        juce::StringArray flat;
        list.GetFlatNames (flat);
        return flat;
    }

    /** The mixer's answer to a posted command: the command with its "result" (and a refusal's "reason"). */
    void mixerAnswers (const juce::String& json) { snapshots.PostAnswered (juce::JSON::parse (json)); }

    void select (const juce::String& folder, const juce::String& snapshot = {})
    {
        testAccess (*section).GetFolderList().selectRow (testAccess (*section).GetFolderNames().indexOf (folder));

        if (snapshot.isNotEmpty())
            section->GetSnapshotList().selectRow (testAccess (*section).GetSnapshotNames().indexOf (snapshot));
    }

    /** Answers the next question with a button, keeping its message; with a picture name the screen under the
        section is written first (into $KORVALA_SNAPSHOT_DIR when set). */
    std::unique_ptr<WhenModal<Rack_Question>> answer (const juce::String& buttonText, juce::String& message,
                                                      const juce::String& pictureName = {})
    {
        return std::make_unique<WhenModal<Rack_Question>> (
            [this, buttonText, &message, pictureName] (Rack_Question& question)
            {
                message = testAccess (question).GetMessageLabel().getText();

                if (pictureName.isNotEmpty())
                    writeSnapshot (grabScreenArea (section->getScreenBounds()), pictureName);

                for (int i = 0; i < question.GetNumButtons(); ++i)
                    if (testAccess (question).GetButton (i).getButtonText() == buttonText)
                        testAccess (question).GetButton (i).triggerClick();
            });
    }

    /** With a current and a highlighted snapshot, the server gone: each operation is refused with a message naming
        its action, opens no dialog, and the lists and names stay as they were. */
    void expectRefusedOffline (const std::vector<std::pair<std::function<void()>, const char*>>& refused)
    {
        load ({ "001 - A/001 - X", "001 - A/002 - Y" });
        ASSERT_TRUE (snapshots.RecallSnapshot ("001 - A/001 - X"));
        select ("001 - A", "002 - Y");
        section->UpdateControls();
        const auto before = names();
        const auto primed = testAccess (*section).GetPrimedNameLabel().getText();
        server.reset();

        for (const auto& [operation, action] : refused)
        {
            juce::String message;
            const WhenModal<Rack_SaveAs> dialog ([] (Rack_SaveAs& saveAs) { saveAs.exitModalState (0); });
            const auto ok =
                answer ("OK", message, "snapshots-offline-" + juce::String (action).replaceCharacter (' ', '-'));
            operation();
            EXPECT_TRUE (ok->hasRunAndClosed()) << action;
            EXPECT_FALSE (dialog.hasRun()) << action << ": no dialog asks for what cannot be done";
            EXPECT_EQ (message, juce::String ("The mixer needs to be online for you to be able to ") + action + ".");
        }

        section->UpdateControls();
        EXPECT_EQ (names(), before);
        EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X");
        EXPECT_EQ (testAccess (*section).GetCurrentNameLabel().getText(), "001 - X");
        EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), primed);
    }

    Rack_LookAndFeel lookAndFeel;
    std::unique_ptr<Rack_Document> document = makeDocument();
    Rack_Snapshots snapshots { client, session };
    std::optional<UnconnectedServer> server { std::in_place, client };
    std::unique_ptr<Rack_SnapshotsSection> section;
    ModalWatchdog watchdog;
};
} // namespace

TEST_F (Rack_SnapshotsSectionGuiTest, TheCueSnapshotAndNoSnapshotAreNeverSavedOver)
{
    load ({ "001 - A/001 - X" });

    for (const auto& current : { juce::String ("[ HORMER CUE ]"), juce::String() })
    {
        snapshots.RecallSnapshot (current);
        section->UpdateControls();
        EXPECT_FALSE (testAccess (*section).GetButton ("SAVE")->isEnabled()) << current;
        EXPECT_EQ (testAccess (*section).GetCurrentNameLabel().getText(), current.isEmpty() ? "-" : current);
        section->SaveSnapshot();
        EXPECT_EQ (names(), juce::StringArray ({ "001 - A/", "001 - A/001 - X" })) << current;
    }

    snapshots.RecallSnapshot ("001 - A/001 - X");
    section->UpdateControls();
    EXPECT_TRUE (testAccess (*section).GetButton ("SAVE")->isEnabled());
    EXPECT_EQ (testAccess (*section).GetCurrentNameLabel().getText(), "001 - X");
}

TEST_F (Rack_SnapshotsSectionGuiTest, SaveAsOntoATakenNumberAsksAndReplacesThatSnapshot)
{
    load ({ "001 - A/001 - X", "001 - A/002 - Y" });
    select ("001 - A");

    const auto saveAs = [&] (const juce::String& typed)
    {
        WhenModal<Rack_SaveAs> dialog (
            [typed] (Rack_SaveAs& saveAsDialog)
            {
                replace (testAccess (saveAsDialog).GetNameEditor(), typed);
                testAccess (saveAsDialog).GetSaveButton().triggerClick();
            });
        section->SaveSnapshotAs();
        EXPECT_TRUE (dialog.hasRunAndClosed());
    };

    // A new title on a number in use: that snapshot is offered for overwriting, and deleted once the mixer saved.
    juce::String message;
    auto overwrite = answer ("OK", message);
    saveAs ("002 - Z");
    EXPECT_TRUE (overwrite->hasRunAndClosed());
    EXPECT_EQ (message, "\"002 - Y\" exists at the new location.  Would you like to Overwrite it with \"002 - Z\"");
    EXPECT_TRUE (names().contains ("001 - A/002 - Y")) << "kept until the mixer has saved";
    mixerAnswers (R"({"command": "saveAsSnapshot", "snapshotName": "001 - A/002 - Z", "result": 0})");
    EXPECT_EQ (names(), juce::StringArray ({ "001 - A/", "001 - A/001 - X", "001 - A/002 - Z" }));

    // The same name in other letters is the snapshot itself.
    auto same = answer ("Cancel", message);
    saveAs ("001 - x");
    EXPECT_TRUE (same->hasRunAndClosed());
    EXPECT_EQ (message, "The snapshot \"001 - A/001 - x\" already exists.  Would you like to overwrite it?");
    EXPECT_EQ (names().size(), 3);

    // A name the file system cannot take is offered in its legal form.
    auto legal = answer ("OK", message);
    saveAs ("Intro: Part?");
    EXPECT_TRUE (legal->hasRunAndClosed());
    EXPECT_EQ (message, "The Snapshot name \"003 - Intro: Part?\" is not valid.  Would you like to use "
                        "\"003 - Intro Part\" instead?");
    EXPECT_TRUE (names().contains ("001 - A/003 - Intro Part"));
}

TEST_F (Rack_SnapshotsSectionGuiTest, WhileNothingReachesTheMixerSavesAndRecallsAreRefusedWithAMessage)
{
    expectRefusedOffline ({
        { [this] { section->SaveSnapshotAs(); }, "save a snapshot" },
        { [this] { section->NewSnapshot(); }, "make a snapshot" },
        { [this] { section->SaveSnapshot(); }, "save the snapshot" },
        { [this] { section->RecallSnapshot(); }, "recall a snapshot" },
    });
}

TEST_F (Rack_SnapshotsSectionGuiTest, WhileNothingReachesTheMixerDeletesRenamesAndMovesAreRefusedWithAMessage)
{
    expectRefusedOffline ({
        { [this] { section->DeleteSnapshot(); }, "delete snapshots" },
        { [this] { section->DeleteFolder(); }, "delete snapshots" },
        { [this] { section->RenameSnapshot(); }, "rename snapshots" },
        { [this] { section->MoveSnapshot(); }, "move snapshots" },
    });
}

TEST_F (Rack_SnapshotsSectionGuiTest, MovesOutsideTheNumberRangeOrOntoThemselvesChangeNothing)
{
    load ({ "001 - A/001 - X", "001 - A/002 - Y", "Plain/001 - Z" });
    const auto before = names();

    // A position that is no whole number is refused by name, never read as a prefix of it ("1abc" as 1).
    std::vector<std::pair<juce::String, juce::String>> positions { { "1000", "1000" }, { "-1", "-1" } };

    for (const auto* text : malformedIntegers())
        positions.emplace_back (text, text);

    for (const auto& [position, expected] : positions)
    {
        select ("001 - A", "002 - Y");
        WhenModal<Rack_Move> move (
            [position = position] (Rack_Move& dialog)
            {
                replace (testAccess (dialog).GetPositionEditor(), position);
                clickMove (dialog);
            });
        juce::String message;
        auto range = answer ("OK", message);
        section->MoveSnapshot();
        EXPECT_TRUE (range->hasRunAndClosed());
        EXPECT_EQ (message,
                   "The index entry of " + juce::String (expected) + " must be in the range between 0 and 999.");
        EXPECT_EQ (names(), before);
    }

    // Its own folder and number: nothing is asked and nothing moves.
    select ("001 - A", "002 - Y");
    WhenModal<Rack_Move> ownPlace (
        [] (Rack_Move& dialog)
        {
            replace (testAccess (dialog).GetPositionEditor(), "2");
            clickMove (dialog);
        });
    section->MoveSnapshot();
    EXPECT_TRUE (ownPlace.hasRunAndClosed());
    EXPECT_EQ (names(), before);

    // A folder without a number does not move.
    select ("Plain");
    WhenModal<Rack_Move> plain (
        [] (Rack_Move& dialog)
        {
            replace (testAccess (dialog).GetPositionEditor(), "4");
            clickMove (dialog);
        });
    section->MoveFolder();
    EXPECT_TRUE (plain.hasRunAndClosed());
    EXPECT_EQ (names(), before);
}

// Another item at the new place, even one of the very name the moved one takes, is replaced or makes room only when
// the user says so.
TEST_F (Rack_SnapshotsSectionGuiTest, AMoveOntoAnotherItemOfTheNameItTakesAsksFirst)
{
    const auto moveTo = [] (int folder, const char* position)
    {
        return std::make_unique<WhenModal<Rack_Move>> (
            [folder, position] (Rack_Move& dialog)
            {
                if (folder >= 0)
                    dialog.SetFolder (folder);

                replace (testAccess (dialog).GetPositionEditor(), position);
                clickMove (dialog);
            });
    };
    juce::String message;

    load ({ "001 - Far/001 - X", "002 - Far/001 - Y" });
    select ("002 - Far");
    auto folderMove = moveTo (-1, "1");
    auto shuffle = answer ("Shuffle", message, "snapshots-folder-exists");
    section->MoveFolder();
    ASSERT_TRUE (shuffle->hasRunAndClosed());
    EXPECT_EQ (message, "\"001 - Far\" exists at the new location.  Would you like to Overwrite it with \"001 - Far\" "
                        "or Shuffle the folders to make room?");
    EXPECT_EQ (names(), juce::StringArray ({ "001 - Far/", "001 - Far/001 - Y", "002 - Far/", "002 - Far/001 - X" }));

    load ({ "F/001 - Far", "F/002 - Far" });
    select ("F", "002 - Far");
    auto snapshotMove = moveTo (-1, "1");
    auto overwrite = answer ("Overwrite", message);
    section->MoveSnapshot();
    ASSERT_TRUE (overwrite->hasRunAndClosed());
    EXPECT_EQ (message, "\"001 - Far\" exists at the new location.  Would you like to Overwrite it with \"001 - Far\" "
                        "or Shuffle the snapshots to make room?");
    EXPECT_EQ (names(), juce::StringArray ({ "F/", "F/001 - Far" }));

    // An unnumbered snapshot keeps its name in another folder, whatever the position says.
    load ({ "F/Verse", "G/Verse" });
    select ("F", "Verse");
    auto intoG = moveTo (1, "7");
    auto cancel = answer ("Cancel", message);
    section->MoveSnapshot();
    ASSERT_TRUE (cancel->hasRunAndClosed());
    EXPECT_EQ (message, "The snapshot \"G/Verse\" already exists.  Would you like to overwrite it?");
    EXPECT_EQ (names(), juce::StringArray ({ "F/", "F/Verse", "G/", "G/Verse" }));
}

TEST_F (Rack_SnapshotsSectionGuiTest, RenameAndDeleteActOnTheFocusedListOnly)
{
    load ({ "004 - A/004 - X" });
    select ("004 - A", "004 - X");

    section->RenameSelected();
    section->DeleteSelected();
    EXPECT_EQ (names(), juce::StringArray ({ "004 - A/", "004 - A/004 - X" })) << "no list has keyboard focus";
    EXPECT_FALSE (testAccess (*section).GetButton ("RENAME")->isEnabled());

    section->GetSnapshotList().grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*section).GetKindLabel().getText() == "SNAPSHOT"; }));
    EXPECT_TRUE (testAccess (*section).GetButton ("RENAME")->isEnabled());

    WhenModal<Rack_GetStringDialog> rename (
        [] (Rack_GetStringDialog& dialog)
        {
            replace (dialog.GetTextLabel(), "Chorus");
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    section->RenameSelected();
    EXPECT_TRUE (rename.hasRunAndClosed());
    EXPECT_EQ (names(), juce::StringArray ({ "004 - A/", "004 - A/004 - Chorus" })) << "the number stays";
    mixerAnswers (R"({"command": "moveSnapshot", "origName": "004 - A/004 - X", "newName": "004 - A/004 - Chorus",
                      "shuffle": false, "result": 0})");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "004 - A/004 - Chorus") << "primed once renamed";

    testAccess (*section).GetFolderList().grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*section).GetKindLabel().getText() == "FOLDER"; }));
    juce::String message;
    auto sure = answer ("OK", message);
    section->DeleteSelected();
    EXPECT_TRUE (sure->hasRunAndClosed());
    EXPECT_EQ (message, "Are you sure you want to delete the \"A\" folder?");
    EXPECT_TRUE (names().isEmpty());
}

TEST_F (Rack_SnapshotsSectionGuiTest, ThePollRunsOnlyWhileThePageIsVisible)
{
    EXPECT_TRUE (testAccess (*section).IsPolling());
    section->setVisible (false);
    EXPECT_FALSE (testAccess (*section).IsPolling());

    // A list that changed behind the page shows at the next tick.
    load ({ "001 - A/001 - X" });
    snapshots.CreateSnapshot ("002 - B/000 - Untitled");
    section->Poll();
    EXPECT_EQ (testAccess (*section).GetFolderNames(), juce::StringArray ({ "001 - A", "002 - B" }));
}

TEST_F (Rack_SnapshotsSectionGuiTest, OnlyTheUsersTapsPrimeNotAStartTheMixersNamesOrAReload)
{
    const auto& paths = client.mixerPaths;
    snapshots.MixerTreeChanged();
    load ({ "000 - Set 1/001 - Verse A", "001 - Set 2/001 - Opener", "002 - Set 3/010 - Song 10",
            "002 - Set 3/011 - Song 11" });

    // A rack that starts has the lists before the mixer's names: nothing is primed, and no row is selected, so
    // that a tap on any of them primes it.
    section->selectionChanged();
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "");
    EXPECT_EQ (testAccess (*section).GetFolderList().getSelectedRow(), 0);
    EXPECT_EQ (section->GetSnapshotList().getSelectedRow(), -1);

    // The mixer's primed name, a refresh of the page, then its current name: each is shown, neither changed.
    client.DispatchValue (paths.GetRootValuePath (kPropPrimedSnapshot), "002 - Set 3/010 - Song 10");
    section->selectionChanged();
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "002 - Set 3/010 - Song 10");
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "010 - Song 10");
    client.DispatchValue (paths.GetRootValuePath (kPropSnapshot), "001 - Set 2/001 - Opener");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "002 - Set 3/010 - Song 10");
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - Set 2/001 - Opener");
    EXPECT_EQ (testAccess (*section).GetCurrentNameLabel().getText(), "001 - Opener");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "010 - Song 10");

    // The user's tap primes; a list that lost a folder elsewhere drops the selection but not the primed name.
    select ("002 - Set 3", "011 - Song 11");
    ASSERT_EQ (snapshots.GetPrimedSnapshot(), "002 - Set 3/011 - Song 11");
    load ({ "001 - Set 2/001 - Opener", "002 - Set 3/010 - Song 10", "002 - Set 3/011 - Song 11" });
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "002 - Set 3/011 - Song 11");
}

// What a recall loads is what the list shows as chosen: the primed snapshot, whoever primed it, else the current
// one, which the section selects itself; a tap on that row primes it even though it was selected already.
TEST_F (Rack_SnapshotsSectionGuiTest, ATapOnTheSelectedRowPrimesItSoARecallLoadsTheRowShown)
{
    snapshots.MixerTreeChanged();
    load ({ "001 - A/001 - X", "001 - A/002 - Y", "002 - B/005 - Z" });
    const auto primedPath = client.mixerPaths.GetRootValuePath (kPropPrimedSnapshot);
    client.DispatchValue (client.mixerPaths.GetRootValuePath (kPropSnapshot), "001 - A/001 - X");
    select ("001 - A", "002 - Y");
    ASSERT_EQ (snapshots.GetPrimedSnapshot(), "001 - A/002 - Y");

    // Back on the page: the primed row is selected.
    section->selectionChanged();
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "002 - Y");

    // Another client primes a snapshot of another folder, then clears the primed name: the list follows, and
    // with nothing primed shows the folder with no snapshot chosen; back on the page, the current one.
    client.DispatchValue (primedPath, "002 - B/005 - Z");
    EXPECT_EQ (testAccess (*section).GetFolderList().GetSelectedText(), "002 - B");
    EXPECT_EQ (section->GetSnapshotList().GetSelectedText(), "005 - Z");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "005 - Z");
    client.DispatchValue (primedPath, "");
    EXPECT_EQ (section->GetSnapshotList().getSelectedRow(), -1);
    EXPECT_EQ (testAccess (*section).GetFolderList().GetSelectedText(), "002 - B");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "") << "the section's own selections prime nothing";
    section->selectionChanged();
    ASSERT_EQ (section->GetSnapshotList().GetSelectedText(), "001 - X");

    auto& list = section->GetSnapshotList();
    auto* row = list.getComponentForRowNumber (0);
    ASSERT_NE (row, nullptr);
    const auto centre = row->getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent tap (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0, 0, row,
                                row, now, centre, now, 1, false);
    row->mouseDown (tap);
    row->mouseUp (tap);
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "001 - A/001 - X");
    EXPECT_EQ (testAccess (*section).GetPrimedNameLabel().getText(), "001 - X");

    section->RecallSnapshot();
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X") << "the tapped row is recalled";
}

// An operation the mixer refuses is said with its reason, and what would have followed it does not happen: the
// snapshot an overwrite replaces stays, nothing is primed, and a recall that waited for a save stops.
TEST_F (Rack_SnapshotsSectionGuiTest, AnOperationTheMixerRefusesIsSaidAndWhatFollowsItIsNotDone)
{
    load ({ "001 - A/001 - X", "001 - A/002 - Y", "001 - A/003 - W" });
    ASSERT_TRUE (snapshots.RecallSnapshot ("001 - A/001 - X"));
    select ("001 - A", "003 - W");
    juce::String message;

    // Save As onto the number of Y, agreed to overwrite; the mixer cannot write it.
    {
        auto overwrite = answer ("OK", message);
        WhenModal<Rack_SaveAs> dialog (
            [] (Rack_SaveAs& saveAs)
            {
                replace (testAccess (saveAs).GetNameEditor(), "002 - Z");
                testAccess (saveAs).GetSaveButton().triggerClick();
            });
        section->SaveSnapshotAs();
        ASSERT_TRUE (dialog.hasRunAndClosed() && overwrite->hasRunAndClosed());
    }

    auto refused = answer ("OK", message);
    mixerAnswers (R"({"command": "saveAsSnapshot", "snapshotName": "001 - A/002 - Z", "result": -4,
                      "reason": "cannot write the folder 001 - A"})");
    ASSERT_TRUE (refused->hasRunAndClosed());
    EXPECT_EQ (message, "The snapshot \"001 - A/002 - Z\" was not saved.\n\ncannot write the folder 001 - A");
    EXPECT_TRUE (names().contains ("001 - A/002 - Y")) << "the snapshot it would replace is not deleted";
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "001 - A/003 - W") << "what was not saved is not primed";

    // A rename refused: the old name stays primed.
    section->GetSnapshotList().grabKeyboardFocus();
    select ("001 - A", "003 - W");
    {
        WhenModal<Rack_GetStringDialog> rename (
            [] (Rack_GetStringDialog& dialog)
            {
                replace (dialog.GetTextLabel(), "Chorus");
                testAccess (dialog).GetOkButton()->triggerClick();
            });
        section->RenameSnapshot();
        ASSERT_TRUE (rename.hasRunAndClosed());
    }

    refused = answer ("OK", message);
    mixerAnswers (R"({"command": "moveSnapshot", "origName": "001 - A/003 - W", "newName": "001 - A/003 - Chorus",
                      "shuffle": false, "result": -4})");
    ASSERT_TRUE (refused->hasRunAndClosed());
    EXPECT_EQ (message, "The snapshot \"001 - A/003 - W\" was not renamed.");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "001 - A/003 - W");

    // A modified current snapshot saved before a recall: refused, the recall stops; saved, it goes on.
    session.dirty.Set (true, false);
    for (const int result : { -4, 0 })
    {
        SCOPED_TRACE (result);
        auto save = answer ("Save", message);
        section->RecallSnapshot();
        ASSERT_TRUE (save->hasRunAndClosed());
        EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X") << "nothing is recalled before the save";

        auto told = answer ("OK", message);
        mixerAnswers (R"({"command": "saveAsSnapshot", "snapshotName": "001 - A/001 - X", "result": )"
                      + juce::String (result) + "}");

        if (result != 0)
        {
            ASSERT_TRUE (told->hasRunAndClosed());
            EXPECT_EQ (message, "The snapshot \"001 - A/001 - X\" was not saved, so nothing more was done: the "
                                "changes are still in the mix.");
            EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X");
            EXPECT_TRUE (session.dirty.Get()) << "the changes are still in the mix";
        }
        else
        {
            EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/003 - W");
        }
    }
}

// A recall the mixer refuses sends its errors before the current name read back, the old one: the page says so
// with the mixer's reason, and behind that message the mix shows the changes it still holds, before the mixer's
// flag is read back. A read-back without errors is a recall done, and says nothing.
TEST_F (Rack_SnapshotsSectionGuiTest, ARecallTheMixerRefusesIsSaidWithItsReason)
{
    snapshots.MixerTreeChanged();
    load ({ "001 - A/001 - X", "001 - A/002 - Y" });
    const auto current = client.mixerPaths.GetRootValuePath (kPropSnapshot);
    client.DispatchValue (current, "001 - A/001 - X");

    select ("001 - A", "002 - Y");
    session.dirty.Set (true, false);
    juce::String asked;
    auto dontSave = answer ("Don't Save", asked);
    section->RecallSnapshot();
    ASSERT_TRUE (dontSave->hasRunAndClosed());
    EXPECT_FALSE (session.dirty.Get()) << "a recall clears the modified mark at once";

    juce::String message;
    bool modifiedBehind = false;
    auto notRecalled = std::make_unique<WhenModal<Rack_Question>> (
        [&] (Rack_Question& question)
        {
            message = testAccess (question).GetMessageLabel().getText();
            modifiedBehind = session.dirty.Get();
            testAccess (question).GetButton (0).triggerClick();
        });
    client.GetMixerLog().Add ("ERROR: Unable to recall snapshot \"001 - A/002 - Y\": it does not parse");
    client.GetMixerLog().Add ("ERROR: Unable to set value for /Snapshot.  status = -5");
    client.DispatchValue (current, "001 - A/001 - X");
    ASSERT_TRUE (notRecalled->hasRunAndClosed());
    EXPECT_EQ (message, "The snapshot \"001 - A/002 - Y\" was not recalled.\n\n"
                        "Unable to recall snapshot \"001 - A/002 - Y\": it does not parse");
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X");
    EXPECT_TRUE (modifiedBehind) << "the mix still holds its changes";
    session.dirty.Set (false, false);

    select ("001 - A", "002 - Y");
    section->RecallSnapshot();
    client.DispatchValue (current, "001 - A/002 - Y");
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "a recall done asks nothing";
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/002 - Y");
}

// Behind the message that says the mixer refused an operation, the lists show the snapshots as the mixer has them:
// what the rack showed at once, before the mixer answered, has gone by the time the message shows.
TEST_F (Rack_SnapshotsSectionGuiTest, BehindARefusalTheListsShowNothingOfTheRefusedChange)
{
    struct Case
    {
        const char* what;
        std::function<void()> start;
        const char* refusal;
    };

    const auto typeAndSave = [] (Rack_SaveAs& dialog)
    {
        replace (testAccess (dialog).GetNameEditor(), "Z");
        testAccess (dialog).GetSaveButton().triggerClick();
    };
    const auto typeAndRename = [] (Rack_GetStringDialog& dialog)
    {
        replace (dialog.GetTextLabel(), "Chorus");
        testAccess (dialog).GetOkButton()->triggerClick();
    };
    const auto moveTo = [] (const char* position)
    {
        return [position] (Rack_Move& dialog)
        {
            replace (testAccess (dialog).GetPositionEditor(), position);
            clickMove (dialog);
        };
    };

    const Case cases[] = {
        { "save as",
          [&]
          {
              WhenModal<Rack_SaveAs> dialog (typeAndSave);
              section->SaveSnapshotAs();
              ASSERT_TRUE (dialog.hasRunAndClosed());
          },
          R"({"command": "saveAsSnapshot", "snapshotName": "001 - A/003 - Z", "result": -4})" },
        { "rename",
          [&]
          {
              WhenModal<Rack_GetStringDialog> dialog (typeAndRename);
              section->RenameSnapshot();
              ASSERT_TRUE (dialog.hasRunAndClosed());
          },
          R"({"command": "moveSnapshot", "origName": "001 - A/002 - Y", "newName": "001 - A/002 - Chorus",
              "shuffle": false, "result": -4})" },
        { "delete",
          [&]
          {
              juce::String question;
              auto sure = answer ("OK", question);
              section->DeleteSnapshot();
              ASSERT_TRUE (sure->hasRunAndClosed());
          },
          R"({"command": "deleteSnapshot", "snapshotName": "001 - A/002 - Y", "result": -4})" },
        { "move",
          [&]
          {
              WhenModal<Rack_Move> dialog (moveTo ("7"));
              section->MoveSnapshot();
              ASSERT_TRUE (dialog.hasRunAndClosed());
          },
          R"({"command": "moveSnapshot", "origName": "001 - A/002 - Y", "newName": "001 - A/007 - Y",
              "shuffle": false, "result": -4})" },
        { "move folder",
          [&]
          {
              WhenModal<Rack_Move> dialog (moveTo ("5"));
              section->MoveFolder();
              ASSERT_TRUE (dialog.hasRunAndClosed());
          },
          R"({"command": "moveSnapshot", "origName": "001 - A", "newName": "005 - A", "shuffle": false,
              "result": -4})" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        load ({ "001 - A/001 - X", "001 - A/002 - Y", "002 - B/001 - W" });
        select ("001 - A", "002 - Y");
        const auto before = names();
        const auto folders = testAccess (*section).GetFolderNames();
        const auto shownSnapshots = testAccess (*section).GetSnapshotNames();

        c.start();
        ASSERT_NE (names(), before) << "the rack shows the change before the mixer answers";

        juce::StringArray listedBehind, foldersBehind, snapshotsBehind;
        WhenModal<Rack_Question> refused (
            [&] (Rack_Question& question)
            {
                listedBehind = names();
                foldersBehind = testAccess (*section).GetFolderNames();
                snapshotsBehind = testAccess (*section).GetSnapshotNames();
                testAccess (question).GetButton (0).triggerClick();
            });
        mixerAnswers (c.refusal);
        ASSERT_TRUE (refused.hasRunAndClosed());
        EXPECT_EQ (listedBehind, before);
        EXPECT_EQ (foldersBehind, folders);
        EXPECT_EQ (snapshotsBehind, shownSnapshots);
    }
}
