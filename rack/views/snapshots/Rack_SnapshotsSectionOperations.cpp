/*
 * Carries out the user's commands on the mixer's snapshots and their folders: save, new, recall,
 * export, import, rename, delete and move. A command begins by building an Operation, then passes
 * through zero or more dialogs, whose callbacks hold a weak self and ask for the model again
 * before using it. The request then goes to the model, which answers twice: its return value tells
 * at once whether the request was taken, with Refuse for a false one, and the callback built by
 * WhenAnswered brings the outcome later. Paths have the form folder/snapshot, and a folder's path
 * is its bare name.
 */
#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_ListedFolders.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_NameCheck.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/snapshots/Rack_PortSnapshots.h"

namespace
{
// Highest number a snapshot or folder can be moved to. The message in IsIndexInRange spells out
// 999 itself, so the two must change together.
constexpr int maxNumber = 999;

/** The number and title of a numbered name; false when it has none. */
bool splitNumber (const juce::String& name, int& number, juce::String& title)
{
    juce::String numberText;

    // On a name without a number, number keeps the value the caller gave it, so callers must test
    // the result before using it.
    if (! Rack_Utils::SplitNumberedName (name, numberText, title, false))
        return false;

    // The text is read as an integer, so leading zeros drop out: "007" gives 7.
    number = numberText.getIntValue();
    return true;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

/** Asks whether a move onto a taken number overwrites what stands there or shuffles the others (kind: "snapshots"
    or "folders") to make room; the move goes on for those two answers only. */
void askOverwriteOrShuffle (juce::Component& owner, const juce::String& title, const juce::String& existing,
                            const juce::String& moved, const juce::String& kind, std::function<void (bool)> move)
{
    // Answers are positions in the button list: 0 is Cancel, 1 Overwrite and 2 Shuffle. Reordering
    // the buttons would change what the numbers below mean. The callback receives true for Shuffle
    // and false for Overwrite.
    Rack_Question::Ask (owner, title,
                        quoted (existing) + " exists at the new location.  Would you like to Overwrite it with "
                            + quoted (moved) + " or Shuffle the " + kind + " to make room?",
                        { "Cancel", "Overwrite", "Shuffle" },
                        [move = std::move (move)] (int answer)
                        {
                            if (answer == 1 || answer == 2)
                                move (answer == 2);
                        });
}
} // namespace

// Accepts 0 and 999 themselves and rejects -1, 1000 and an index that holds no value. Callers
// dereference the optional right after a true result, so the check for a value must stay part of
// this test. The typed text is passed along because a rejected entry may have no number to show.
bool Rack_SnapshotsSection::IsIndexInRange (std::optional<int> index, const juce::String& typed)
{
    if (index && *index >= 0 && *index <= maxNumber)
        return true;

    Rack_Question::Ask (DialogOwner(), "Index Range",
                        "The index entry of " + typed + " must be in the range between 0 and 999.", { "OK" }, nullptr);
    return false;
}

// A plain save has nothing to follow it, hence the null continuation.
void Rack_SnapshotsSection::SaveSnapshot()
{
    SaveCurrentSnapshot (nullptr);
}

// Saves the mix over the current snapshot and runs saved after the mixer has confirmed it. When
// there is no model, no current snapshot, the current one is cueSnapshot, or the request is
// refused, saved is not run, so a caller must not count on it being called.
void Rack_SnapshotsSection::SaveCurrentSnapshot (std::function<void()> saved)
{
    auto* model = Model();
    const auto current = model != nullptr ? model->GetCurrentSnapshot() : juce::String();

    if (current.isEmpty() || current == cueSnapshot)
        return;

    // The last two members, folder and snapshot, stay empty: the path to save is current, and it
    // is not taken from the selection in the lists.
    const Operation operation { "Save Snapshot", "save the snapshot", model, {}, {} };
    // What was to follow the save (a recall, a new snapshot) stops with it.
    const auto failure =
        "The snapshot " + quoted (current) + " was not saved"
        + (saved != nullptr ? juce::String (", so nothing more was done: the changes are still in the mix")
                            : juce::String());

    // The continuation sits inside the mixer's answer, not after this call. Running it here would
    // let a recall replace the mix before the save had been confirmed.
    if (! model->SaveSnapshot (current, WhenAnswered (operation, failure,
                                                      [saved] (Rack_SnapshotsSection&)
                                                      {
                                                          if (saved)
                                                              saved();
                                                      })))
    {
        Refuse (operation);
        return;
    }

    selectionChanged();
}

// Refreshes the model pointer of an operation that was held across a dialog, and returns false
// when there is no model any more. It has to come before any use of operation.model in a step that
// follows a dialog, since the pointer stored earlier may be stale.
bool Rack_SnapshotsSection::Resume (Operation& operation) const
{
    // The mixer may have gone while a dialog was open: the model is asked for again.
    operation.model = Model();
    return operation.model != nullptr;
}

// Runs goOn at once, after a question, after a confirmed save, or not at all when the user cancels
// or the save fails. On each path that waits, the section is checked first, so goOn may use a
// plain this pointer. It can also run before this method returns, so callers should leave nothing
// to do after the call.
void Rack_SnapshotsSection::AskToSaveChanges (std::function<void()> goOn)
{
    const auto* preferences = GetDocument().preferences;

    // Safe mode skips the question even when the mix has changes; a mix without changes needs
    // none. Without preferences, safe mode counts as off.
    if ((preferences != nullptr && preferences->GetSafeMode()) || ! IsDirty())
    {
        goOn();
        return;
    }

    const auto current = Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String();
    const auto part = SnapshotPart (current);
    const Self self (this);

    // Changes that no snapshot holds cannot be saved over one; they are only dropped when the user agrees.
    if (part.isEmpty())
    {
        // No Save button is offered here, so going on is answer 0, and everything else leaves the
        // mix as it is.
        Rack_Question::Ask (DialogOwner(), "Unsaved Changes",
                            "The mix has changes that no snapshot holds.  Do you want to go on without saving them?",
                            { "Don't Save", "Cancel" },
                            [self, goOn] (int answer)
                            {
                                if (self != nullptr && answer == 0)
                                    goOn();
                            });
        return;
    }

    // The buttons are numbered from 0: Don't Save is 0, Cancel 1 and Save 2. Anything other than 0
    // or 2 ends the command here.
    Rack_Question::Ask (DialogOwner(), "Modified Snapshot",
                        "Do you want to save the changes made to the snapshot " + quoted (part) + "?",
                        { "Don't Save", "Cancel", "Save" },
                        [self, goOn] (int answer)
                        {
                            if (self == nullptr || (answer != 0 && answer != 2))
                                return;

                            // What follows a save waits until the mixer has written it: a save it refuses stops
                            // there, with the changes still in the mix, and says why.
                            if (answer == 2)
                                self->SaveCurrentSnapshot (goOn);
                            else
                                goOn();
                        });
}

void Rack_SnapshotsSection::NewSnapshot()
{
    // Not const on purpose: the lambda below copies it, and a copy of a const object would stay
    // const, so Resume could not refresh its model.
    auto operation = BeginOperation ("New Snapshot", "make a snapshot");

    if (! operation)
        return;

    AskToSaveChanges (
        [this, operation]() mutable
        {
            if (Resume (operation))
                MakeUntitledSnapshot (operation);
        });
}

// Picks a path for a new snapshot and asks the mixer to create it. With a folder selected, the
// snapshot goes there under that folder's next number; otherwise it gets number 0 in the folder
// "000 - Untitled". The operation must have been resumed just before, as its model is used
// unchecked.
void Rack_SnapshotsSection::MakeUntitledSnapshot (const Operation& operation)
{
    juce::String folder ("000 - Untitled");
    int number = 0;
    int index = -1;

    // The order of the tests matters: FindEntry fills in index, which IsFolder then reads. A
    // selected name that is missing from fileList, or is not a folder there, falls back to the
    // defaults above.
    if (const auto selected = folderList->GetSelectedText();
        selected.isNotEmpty() && fileList.FindEntry (selected, index) && fileList.IsFolder (index))
    {
        folder = selected;
        number = fileList.GetNextNumberInFolder (index);
    }

    const auto path = folder + "/" + Rack_Utils::FormatNumberedName (number, "Untitled");

    // Priming waits for the mixer's answer, so a snapshot that could not be made is not left
    // primed for recall.
    if (! operation.model->CreateSnapshot (
            path, WhenAnswered (operation, "The snapshot " + quoted (path) + " was not made",
                                [path] (Rack_SnapshotsSection& section) { section.PrimeAndShow (path); })))
    {
        Refuse (operation);
        return;
    }

    selectionChanged();
}

void Rack_SnapshotsSection::RecallSnapshot()
{
    auto* model = Model();

    if (model == nullptr)
        return;

    // Checked before anything else is asked, so the user is not led through the question about
    // unsaved changes for a recall that has no target.
    if (model->GetPrimedSnapshot().isEmpty())
    {
        Rack_Question::Ask (DialogOwner(), "Recall Snapshot", "A snapshot wasn't selected to be primed for recall.",
                            { "OK" }, nullptr);
        return;
    }

    // Left non-const so that the copy in the mutable lambda can be refreshed by Resume.
    auto operation = BeginOperation ("Recall Snapshot", "recall a snapshot");

    if (! operation)
        return;

    AskToSaveChanges (
        [this, operation]() mutable
        {
            if (! Resume (operation))
                return;

            // Read again rather than carried over from the check above, because the question about
            // changes may have been open in between and another snapshot may have been primed
            // meanwhile.
            const auto primed = operation.model->GetPrimedSnapshot();

            if (! operation.model->RecallSnapshot (
                    primed, WhenAnswered (operation, "The snapshot " + quoted (primed) + " was not recalled", nullptr)))
            {
                Refuse (operation);
                return;
            }

            // The selection follows what the model reports as current after the request, not the
            // name that was asked for.
            SelectSnapshot (operation.model->GetCurrentSnapshot());
            UpdateControls();
            snapshotList->repaint();
        });
}

// Asks for a volume and a folder name, then exports straight away when that folder does not exist
// yet, or after a confirmation when it does.
void Rack_SnapshotsSection::ExportAllSnapshots()
{
    const auto operation = BeginOperation ("Export Snapshots", "export the snapshots");

    if (! operation)
        return;

    const Self self (this);
    Rack_DialogWindow::Show<Rack_PortSnapshots> (
        std::make_unique<Rack_PortSnapshots> (*GetDocument().client, "EXPORT ALL SNAPSHOTS", false, DialogOwner()),
        [self, operation] (Rack_PortSnapshots& dialog, int result)
        {
            // Both are copied out of the dialog because the question below outlives this callback.
            // An empty one means there is no destination, so the command ends even if the dialog
            // was confirmed.
            const auto volume = dialog.GetFolder(), folder = dialog.GetFileName();

            if (result != 1 || self == nullptr || volume.isEmpty() || folder.isEmpty())
                return;

            if (! Rack_PortSnapshots::FolderExists (volume, folder))
            {
                self->ExportSnapshots (operation, volume, folder);
                return;
            }

            // No buttons are named in this question; answer 1 is the one taken as consent.
            Rack_Question::Ask (
                self->DialogOwner(), "Snapshot Folder Exists",
                "The snapshot folder " + quoted (folder) + " already exists.  Would you like to overwrite it?", {},
                [self, operation, volume, folder] (int answer)
                {
                    if (self != nullptr && answer == 1)
                        self->ExportSnapshots (operation, volume, folder);
                });
        });
}

// Takes the operation by value so that Resume can refresh the model in its own copy, since at
// least one dialog has been open since the operation began. The lists are not reloaded, because an
// export leaves the snapshots on the page unchanged.
void Rack_SnapshotsSection::ExportSnapshots (Operation operation, const juce::String& volume,
                                             const juce::String& folder)
{
    if (! Resume (operation))
        return;

    // The server keeps the earlier set of that name whole when an export fails; the user must hear of it.
    auto exported = operation;
    // Only a failure reported by the mixer carries this title; a request refused at once is
    // reported with the original operation.
    exported.title = "EXPORT ALL SNAPSHOTS";

    if (! operation.model->ExportSnapshots (
            volume, folder,
            WhenAnswered (exported,
                          "The export of the snapshots to " + quoted (folder) + " on " + quoted (volume)
                              + " failed.  An earlier set of that name is kept as it was",
                          nullptr)))
        Refuse (operation);
}

// Asks which stored set to bring in and, when the section already has folders, whether it replaces
// them or is added to them.
void Rack_SnapshotsSection::ImportAllSnapshots()
{
    const auto operation = BeginOperation ("Import Snapshots", "import snapshots");

    if (! operation)
        return;

    const Self self (this);
    Rack_DialogWindow::Show<Rack_PortSnapshots> (
        std::make_unique<Rack_PortSnapshots> (*GetDocument().client, "IMPORT ALL SNAPSHOTS", true, DialogOwner()),
        [self, operation] (Rack_PortSnapshots& dialog, int result)
        {
            const auto volume = dialog.GetFolder(), folder = dialog.GetSelectedName();

            if (result != 1 || self == nullptr || volume.isEmpty() || folder.isEmpty())
                return;

            // With no folders present, replacing and appending come to the same thing, so the
            // question is skipped and append is false.
            if (self->folderNames.isEmpty())
            {
                self->ImportSnapshots (operation, volume, folder, false);
                return;
            }

            Rack_Question::Ask (self->DialogOwner(), "Import Snapshots",
                                "Would you still like to append or replace the imported snapshots?",
                                { "Cancel", "Replace", "Append" },
                                [self, operation, volume, folder] (int answer)
                                {
                                    // Answer 1 is Replace and 2 is Append, so answer == 2 is the
                                    // append flag; Cancel and a closed question import nothing.
                                    if (self != nullptr && (answer == 1 || answer == 2))
                                        self->ImportSnapshots (operation, volume, folder, answer == 2);
                                });
        });
}

void Rack_SnapshotsSection::ImportSnapshots (Operation operation, const juce::String& volume,
                                             const juce::String& folder, bool append)
{
    if (! Resume (operation))
        return;

    // timerCallback is called directly so that the page is brought up to date without waiting for
    // the next tick: once below, when the request is taken, and again from here, when the mixer
    // reports that the import is done.
    if (! operation.model->ImportSnapshots (
            volume, folder, append,
            WhenAnswered (operation,
                          "The snapshots of " + quoted (folder) + " on " + quoted (volume) + " were not imported",
                          [] (Rack_SnapshotsSection& section) { section.timerCallback(); })))
    {
        Refuse (operation);
        return;
    }

    timerCallback();
}

// Rename, delete and move each act on whichever list was operated last, so one command serves both
// folders and snapshots.
void Rack_SnapshotsSection::RenameSelected()
{
    OnOperatedList (&Rack_SnapshotsSection::RenameFolder, &Rack_SnapshotsSection::RenameSnapshot);
}

void Rack_SnapshotsSection::DeleteSelected()
{
    OnOperatedList (&Rack_SnapshotsSection::DeleteFolder, &Rack_SnapshotsSection::DeleteSnapshot);
}

void Rack_SnapshotsSection::MoveSelected()
{
    OnOperatedList (&Rack_SnapshotsSection::MoveFolder, &Rack_SnapshotsSection::MoveSnapshot);
}

// Compares operatedList with the two lists and calls the matching member function. When it is
// neither of them, for instance null, nothing happens and no message appears.
void Rack_SnapshotsSection::OnOperatedList (void (Rack_SnapshotsSection::*onFolder)(),
                                            void (Rack_SnapshotsSection::*onSnapshot)())
{
    if (operatedList == folderList.get())
        (this->*onFolder)();
    else if (operatedList == snapshotList.get())
        (this->*onSnapshot)();
}

// Passes the name through Rack_NameCheck and hands valid the name that comes back, which callers
// must use instead of the one they passed in. The section is checked before valid is called, so a
// continuation may use self right away.
void Rack_SnapshotsSection::CheckSnapshotName (const juce::String& name,
                                               std::function<void (const juce::String& name)> valid)
{
    const Self self (this);
    Rack_NameCheck::Check (DialogOwner(), "Snapshot", name,
                           [self, valid] (const juce::String& checked)
                           {
                               if (self != nullptr)
                                   valid (checked);
                           });
}

// Builds the callback that receives the mixer's verdict. It holds copies of the title and texts
// and a weak self, but not the model pointer, since the answer may come after the mixer or the
// section has gone. On success it runs done, which may be null; on failure it refreshes the page
// and shows the message. The failure text must come without a final full stop: one is added here,
// followed by the reason in its own paragraph if there is one.
Rack_Snapshots::Answer Rack_SnapshotsSection::WhenAnswered (const Operation& operation, const juce::String& failure,
                                                            std::function<void (Rack_SnapshotsSection&)> done)
{
    const Self self (this);
    return [self, title = operation.title, failure, done] (bool succeeded, const juce::String& reason)
    {
        if (self == nullptr)
            return;

        if (succeeded)
        {
            if (done)
                done (*self);

            return;
        }

        // The model reads the list and the names back: the page shows them as the mixer has them.
        self->selectionChanged();
        Rack_Question::Ask (self->DialogOwner(), title,
                            failure + "." + (reason.isNotEmpty() ? "\n\n" + reason : juce::String()), { "OK" },
                            nullptr);
    };
}

// Makes the snapshot at path the one a recall would bring back and highlights it. Most callers
// pass it as the success step of WhenAnswered, so that a path the mixer rejected is not primed.
// Without a model the priming is skipped, but the lists are still reloaded.
void Rack_SnapshotsSection::PrimeAndShow (const juce::String& path)
{
    if (auto* model = Model())
        model->PrimeSnapshot (path);

    ReloadAndSelect (path);
}

// Collects a folder and a name in a dialog, then goes through CheckSnapshotName, AskToSaveOver and
// SaveSnapshotAt in turn. Each step may end the command, and nothing is sent to the mixer before
// the last.
void Rack_SnapshotsSection::SaveSnapshotAs()
{
    const auto operation = BeginOperation ("Save Snapshot As", "save a snapshot");

    if (! operation)
        return;

    Rack_FileList list;
    operation.model->GetSnapshotList (list);
    // Stays -1, meaning no row is preselected, unless the operation's folder is found in the list.
    int start = -1;

    if (operation.folder.isNotEmpty())
        if (int index = -1; list.FindEntry (operation.folder, index) && list.IsFolder (index))
            start = index;

    // The dialog needs at least one folder to offer. This one is added to the local list alone;
    // the second call looks up its position so that it starts out selected.
    if (list.GetNumFolders() == 0)
    {
        list.AddFolder ("000 - Untitled");
        list.FindEntry ("000 - Untitled", start);
    }

    // Shared because the callback needs the same list after this method has returned; the copy it
    // captures keeps the object alive while the dialog is open.
    const auto listed = std::make_shared<Rack_ListedFolders> (list, "Snapshots");
    const Self self (this);
    Rack_DialogWindow::Show<Rack_SaveAs> (
        std::make_unique<Rack_SaveAs> (DialogOwner(), "SAVE SNAPSHOT AS", listed->folders, start, true, true),
        [self, operation, listed] (Rack_SaveAs& dialog, int result)
        {
            if (result != 1 || self == nullptr)
                return;

            self->CheckSnapshotName (dialog.GetFileName(),
                                     [self, operation, listed, folder = dialog.GetFolder()] (const juce::String& name)
                                     { self->AskToSaveOver (operation, listed->list, folder, name); });
        });
}

// Decides whether saving needs consent. There are three cases: the exact path exists, another
// snapshot in the folder has the same number, or the place is free. If number 5 is held by "A" and
// the user saves "B" as number 5, agreeing saves "B" and then deletes "A". The list dates from
// when the dialog was opened, whereas SnapshotExists asks the model now.
void Rack_SnapshotsSection::AskToSaveOver (Operation operation, const Rack_FileList& list, const juce::String& folder,
                                           const juce::String& name)
{
    if (! Resume (operation))
        return;

    const auto path = folder.isEmpty() ? name : folder + "/" + name;
    const Self self (this);
    // replaced is a name within folder, or empty when there is nothing to delete afterwards; only
    // a non-empty one is turned into a path.
    const auto save = [self, operation, path, folder] (const juce::String& replaced)
    {
        if (self != nullptr)
            self->SaveSnapshotAt (operation, path, replaced.isEmpty() ? juce::String() : folder + "/" + replaced);
    };

    juce::String replaced;
    int number = 0;
    juce::String title;

    if (operation.model->SnapshotExists (path))
    {
        Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                            "The snapshot " + quoted (path) + " already exists.  Would you like to overwrite it?", {},
                            [save] (int answer)
                            {
                                // Here the save itself overwrites the old snapshot. Passing a name
                                // would have the snapshot just saved deleted.
                                if (answer == 1)
                                    save ({});
                            });
    }
    else if (splitNumber (name, number, title) && list.FindInFolderByNumber (folder, number, replaced)
             && replaced != name)
    {
        Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                            quoted (replaced) + " exists at the new location.  Would you like to Overwrite it with "
                                + quoted (name),
                            {},
                            [save, replaced] (int answer)
                            {
                                if (answer == 1)
                                    save (replaced);
                            });
    }
    else
    {
        save ({});
    }
}

// Sends the save, and in its answer deletes the snapshot given by replacedPath, if any, and primes
// the new one. An empty replacedPath means that nothing is deleted.
void Rack_SnapshotsSection::SaveSnapshotAt (Operation operation, const juce::String& path,
                                            const juce::String& replacedPath)
{
    if (! Resume (operation))
        return;

    // The one it replaces is deleted once the mixer has saved: a save it refuses leaves the old snapshot in place.
    // The saved snapshot becomes current and is highlighted, so it is also the one a recall brings back.
    const auto saved = [path, replacedPath, operation] (Rack_SnapshotsSection& section)
    {
        // The model is fetched again because this runs when the mixer answers, possibly long after
        // the request. If it has gone, the deletion is skipped.
        if (auto* model = section.Model(); model != nullptr && replacedPath.isNotEmpty())
            model->DeleteSnapshot (replacedPath,
                                   section.WhenAnswered (operation,
                                                         "The snapshot " + quoted (path) + " was saved, but "
                                                             + quoted (replacedPath) + " it replaces was not deleted",
                                                         nullptr));

        section.PrimeAndShow (path);
    };

    if (! operation.model->SaveSnapshot (
            path, WhenAnswered (operation, "The snapshot " + quoted (path) + " was not saved", saved)))
    {
        Refuse (operation);
        return;
    }

    selectionChanged();
}

void Rack_SnapshotsSection::DeleteFolder()
{
    const auto operation = BeginOperation ("Delete Snapshot Folder", "delete snapshots", Needs::folder);
    // A reference into the local operation; the capture in the lambda below copies the string
    // itself, so it remains valid after this method returns.
    const auto& folder = operation.folder;

    if (! operation)
        return;

    const juce::WeakReference<Rack_SnapshotsSection> self (this);
    // The question shows the title without its number, while the request further down uses the
    // full name, which is what the model knows the folder by.
    Rack_Question::Ask (
        DialogOwner(), "Delete Snapshot Folder",
        "Are you sure you want to delete the " + quoted (Rack_Utils::TitleOfNumberedName (folder)) + " folder?", {},
        [self, folder] (int answer)
        {
            // The model is asked for again: the mixer may have gone while the question was open.
            auto* stillThere = self != nullptr && answer == 1 ? self->Model() : nullptr;

            if (stillThere == nullptr)
                return;

            // A new operation is built around the model just fetched, because the captured data
            // consists of the folder name alone. Its folder and snapshot stay empty, as the path
            // is passed separately.
            const Operation operation { "Delete Snapshot Folder", "delete snapshots", stillThere, {}, {} };

            if (! stillThere->DeleteFolder (
                    folder,
                    self->WhenAnswered (operation, "The folder " + quoted (folder) + " was not deleted", nullptr)))
                self->Refuse (operation);
            else
                self->selectionChanged();
        });
}

void Rack_SnapshotsSection::DeleteSnapshot()
{
    const auto operation = BeginOperation ("Delete Snapshot", "delete snapshots", Needs::snapshot);
    // References into the local operation; the capture below joins them into a path of its own
    // before this method returns.
    const auto &folder = operation.folder, &snapshot = operation.snapshot;

    if (! operation)
        return;

    const juce::WeakReference<Rack_SnapshotsSection> self (this);
    Rack_Question::Ask (
        DialogOwner(), "Delete Snapshot",
        "Are you sure you want to delete the " + quoted (Rack_Utils::TitleOfNumberedName (snapshot)) + " snapshot?", {},
        [self, path = folder + "/" + snapshot] (int answer)
        {
            // The model is asked for again: the mixer may have gone while the question was open.
            auto* stillThere = self != nullptr && answer == 1 ? self->Model() : nullptr;

            if (stillThere == nullptr)
                return;

            // Built with the fresh model in the same way as for a folder. The path travels in the
            // capture, so the last two members are left empty.
            const Operation operation { "Delete Snapshot", "delete snapshots", stillThere, {}, {} };

            if (! stillThere->DeleteSnapshot (
                    path,
                    self->WhenAnswered (operation, "The snapshot " + quoted (path) + " was not deleted", nullptr)))
                self->Refuse (operation);
            else
                self->selectionChanged();
        });
}

// Lets the user edit the title of a numbered name and passes named the number and the new title
// joined together. For "001 - Intro" the dialog offers "Intro"; typing "Verse" gives "001 -
// Verse". A cancelled dialog or an empty title ends the rename without calling named.
void Rack_SnapshotsSection::AskForNewTitle (const juce::String& name, const juce::String& dialogTitle,
                                            const juce::String& message,
                                            std::function<void (const juce::String& newName)> named)
{
    // The number stays; the user edits the title after it.
    juce::String number, title;

    // If the split fails but leaves the whole name in title, that name is what the user edits. Any
    // other remainder is cleared so that the dialog does not start with a fragment.
    if (! Rack_Utils::SplitNumberedName (name, number, title, true) && title != name)
        title.clear();

    const Self self (this);
    Rack_GetStringDialog::AskForString (
        DialogOwner(), dialogTitle, message + quoted (title) + ".", title,
        [self, number, title, dialogTitle, named] (std::optional<juce::String> typed)
        {
            if (! typed || self == nullptr)
                return;

            // Without a title the name would be its number alone ("001 - "), or nothing.
            if (typed->trim().isEmpty())
            {
                Rack_Question::Ask (self->DialogOwner(), dialogTitle,
                                    "The title cannot be empty. " + quoted (title) + " is kept.", { "OK" }, nullptr);
                return;
            }

            // number already includes its separator, so plain joining is enough. The trimming
            // above serves the emptiness test alone; the text goes on as it was typed.
            named (number + *typed);
        });
}

void Rack_SnapshotsSection::RenameFolder()
{
    // The operation may be empty when BeginOperation found no folder to work on; Rename tests for
    // that, so it is not tested here.
    Rename (BeginOperation ("Rename Snapshot Folder", "rename snapshots", Needs::folder), true);
}

void Rack_SnapshotsSection::RenameSnapshot()
{
    Rename (BeginOperation ("Rename Snapshot", "rename snapshots", Needs::snapshot), false);
}

// Shared by folders and snapshots: asks for a title, has the full name checked, then sends the
// rename to the model as a move within the same parent. folder selects the wording, the path form
// and the model call.
void Rack_SnapshotsSection::Rename (Operation operation, bool folder)
{
    if (! operation)
        return;

    const Self self (this);
    AskForNewTitle (
        folder ? operation.folder : operation.snapshot, folder ? "RENAME SNAPSHOT FOLDER" : "RENAME SNAPSHOT",
        folder ? "Renaming folder " : "Renaming snapshot ",
        [self, operation, folder] (const juce::String& typed)
        {
            if (self == nullptr)
                return;

            self->CheckSnapshotName (
                typed,
                [self, operation, folder] (const juce::String& newName) mutable
                {
                    // A folder is addressed by its name alone, a snapshot by folder and name. Only
                    // the last part changes, so a renamed snapshot stays in its folder.
                    const auto oldPath = folder ? operation.folder : operation.folder + "/" + operation.snapshot;
                    const auto newPath = folder ? newName : operation.folder + "/" + newName;

                    // An unchanged name sends nothing. Resume comes last, after the check that the
                    // section still exists.
                    if (self == nullptr || oldPath == newPath || ! self->Resume (operation))
                        return;

                    // A renamed snapshot is primed once the mixer has renamed it: a name it refuses is none to
                    // recall.
                    const auto answer = self->WhenAnswered (
                        operation, (folder ? "The folder " : "The snapshot ") + quoted (oldPath) + " was not renamed",
                        [folder, newPath] (Rack_SnapshotsSection& section)
                        {
                            if (! folder)
                                section.PrimeAndShow (newPath);
                        });
                    // The false asks for no shuffling: a rename is not meant to push other entries
                    // to new numbers.
                    const bool sent = folder ? operation.model->MoveFolder (oldPath, newPath, false, answer)
                                             : operation.model->MoveSnapshot (oldPath, newPath, false, answer);

                    // The page shows the new name as soon as the request is taken. If the mixer
                    // then reports a failure, WhenAnswered refreshes the page again.
                    if (! sent)
                        self->Refuse (operation);
                    else if (folder)
                        self->ReloadLists();
                    else
                        self->ReloadAndSelect (newPath);
                });
        });
}

// Asks for a target folder and a number, then leaves the decision to MoveSnapshotTo and the
// request to MoveSnapshotAt.
void Rack_SnapshotsSection::MoveSnapshot()
{
    const auto operation = BeginOperation ("Move Snapshot", "move snapshots", Needs::snapshot);

    if (! operation)
        return;

    Rack_FileList list;
    operation.model->GetSnapshotList (list);
    // Stays -1 when the snapshot's folder is not in the list, so the dialog opens without a folder
    // preselected.
    int current = -1;
    list.FindEntry (operation.folder, current);

    // Snapshots live in folders: the top level is not offered as a target.
    const auto listed = std::make_shared<Rack_ListedFolders> (list, juce::String());
    const Self self (this);
    Rack_DialogWindow::Show<Rack_Move> (std::make_unique<Rack_Move> (DialogOwner(), "MOVE SNAPSHOT", listed->folders,
                                                                     current, operation.snapshot, true, false),
                                        [self, operation, listed] (Rack_Move& dialog, int result)
                                        {
                                            if (result == 1 && self != nullptr)
                                                self->MoveSnapshotTo (operation, listed->list, dialog.GetFolder(),
                                                                      dialog.GetIndex(), dialog.GetIndexText());
                                        });
}

// Works out the new path and asks before anything at the target is touched. Moving number 2 to 7
// in a folder keeps the title and changes the number; if 7 is taken, the user chooses between
// overwriting and shuffling, and if it is free the move goes ahead at once.
void Rack_SnapshotsSection::MoveSnapshotTo (Operation operation, const Rack_FileList& list, const juce::String& target,
                                            std::optional<int> index, const juce::String& typed)
{
    // Tested in this order so that the user gets no range message when the mixer has gone. The
    // index can be dereferenced below because IsIndexInRange has confirmed that it holds a value.
    if (! Resume (operation) || ! IsIndexInRange (index, typed) || target.isEmpty())
        return;

    const int n = *index;
    const auto& snapshot = operation.snapshot;
    int number = 0;
    juce::String title;
    // A name without a number is kept as it is, whatever index was entered.
    const auto moved = splitNumber (snapshot, number, title) ? Rack_Utils::FormatNumberedName (n, title) : snapshot;
    const auto newPath = target + "/" + moved;
    const bool ownFolder = target == operation.folder;

    // At its own place the snapshot stays; any other snapshot there is replaced or makes room only when the user
    // says so, also one that has the moved snapshot's very name.
    if (ownFolder && moved == snapshot)
        return;

    const Self self (this);

    // The last condition keeps the snapshot from being reported as blocking itself: within its own
    // folder it may already hold number n while its name is written differently from the formatted
    // one.
    if (juce::String existing; list.FindInFolderByNumber (target, n, existing) && ! (ownFolder && existing == snapshot))
    {
        askOverwriteOrShuffle (DialogOwner(), "Snapshot Exists", existing, moved, "snapshots",
                               [self, operation, newPath] (bool shuffle)
                               {
                                   if (self != nullptr)
                                       self->MoveSnapshotAt (operation, newPath, shuffle);
                               });
        return;
    }

    // The search by number can miss a snapshot of the same name that has no number, so the name is
    // looked up as well. Shuffling is not offered here, as it is a name and not a number that is
    // taken.
    if (int index = -1; list.FindFileInFolder (target, moved, index))
    {
        Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                            "The snapshot " + quoted (newPath) + " already exists.  Would you like to overwrite it?",
                            {},
                            [self, operation, newPath] (int answer)
                            {
                                if (self != nullptr && answer == 1)
                                    self->MoveSnapshotAt (operation, newPath, false);
                            });
        return;
    }

    MoveSnapshotAt (operation, newPath, false);
}

// Sends the move once any question has been answered. shuffle true makes room at the target
// number; false lets the move replace what is there.
void Rack_SnapshotsSection::MoveSnapshotAt (Operation operation, const juce::String& newPath, bool shuffle)
{
    if (! Resume (operation))
        return;

    const auto oldPath = operation.folder + "/" + operation.snapshot;

    if (! operation.model->MoveSnapshot (oldPath, newPath, shuffle,
                                         WhenAnswered (operation, "The snapshot " + quoted (oldPath) + " was not moved",
                                                       [newPath] (Rack_SnapshotsSection& section)
                                                       { section.PrimeAndShow (newPath); })))
    {
        Refuse (operation);
        return;
    }

    ReloadAndSelect (newPath);
}

// Folders stay at the top level, so of the dialog's entries only the number is used; no target
// folder is read from it.
void Rack_SnapshotsSection::MoveFolder()
{
    const auto operation = BeginOperation ("Move Snapshot Folder", "move snapshots", Needs::folder);

    if (! operation)
        return;

    Rack_FileList list;
    operation.model->GetSnapshotList (list);
    const auto listed = std::make_shared<Rack_ListedFolders> (list, "Snapshots");
    const Self self (this);
    Rack_DialogWindow::Show<Rack_Move> (
        std::make_unique<Rack_Move> (DialogOwner(), "MOVE SNAPSHOT FOLDER", listed->folders,
                                     folderList->getSelectedRow(), operation.folder, true, true),
        [self, operation, listed] (Rack_Move& dialog, int result)
        {
            if (result == 1 && self != nullptr)
                self->MoveFolderTo (operation, listed->list, dialog.GetIndex(), dialog.GetIndexText());
        });
}

// The counterpart of MoveSnapshotTo for folders: it gives the folder its new number, keeps the
// title, and asks when another folder holds that number.
void Rack_SnapshotsSection::MoveFolderTo (Operation operation, const Rack_FileList& list, std::optional<int> index,
                                          const juce::String& typed)
{
    if (! Resume (operation) || ! IsIndexInRange (index, typed))
        return;

    const int n = *index;
    int number = 0;
    juce::String title;

    // The index can only replace an existing number, so a folder without one is left where it is,
    // with no message.
    if (! splitNumber (operation.folder, number, title))
        return;

    const auto moved = Rack_Utils::FormatNumberedName (n, title);

    // At its own place the folder stays; another folder there, also one of the moved folder's very name, is
    // replaced or makes room only when the user says so.
    if (moved == operation.folder)
        return;

    // Excluding the folder itself matters when it already has number n but its name is written
    // differently from the formatted one; it would otherwise be offered for overwriting by itself.
    if (juce::String existing; list.FindTopLevelByNumber (n, existing) && existing != operation.folder)
    {
        const Self self (this);
        askOverwriteOrShuffle (DialogOwner(), "Folder Exists", existing, moved, "folders",
                               [self, operation, moved] (bool shuffle)
                               {
                                   if (self != nullptr)
                                       self->MoveFolderAt (operation, moved, shuffle);
                               });
        return;
    }

    MoveFolderAt (operation, moved, false);
}

// Sends the folder move after resuming the operation, since the dialog and perhaps a question were
// open in between. Nothing is primed on success, because a folder is not something to recall.
void Rack_SnapshotsSection::MoveFolderAt (Operation operation, const juce::String& moved, bool shuffle)
{
    if (! Resume (operation))
        return;

    if (! operation.model->MoveFolder (
            operation.folder, moved, shuffle,
            WhenAnswered (operation, "The folder " + quoted (operation.folder) + " was not moved", nullptr)))
    {
        Refuse (operation);
        return;
    }

    ReloadAndSelect (operation.folder);
}
