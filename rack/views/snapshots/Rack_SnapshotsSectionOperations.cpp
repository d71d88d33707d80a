#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/snapshots/Rack_PortSnapshots.h"

namespace
{
constexpr int maxNumber = 999;

/** The number and title of a numbered name; false when it has none. */
bool splitNumber (const juce::String& name, int& number, juce::String& title)
{
    juce::String numberText;

    if (! Rack_Utils::SplitNumberedName (name, numberText, title, false))
        return false;

    number = numberText.getIntValue();
    return true;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

bool Rack_SnapshotsSection::IsIndexInRange (std::optional<int> index, const juce::String& typed)
{
    if (index && *index >= 0 && *index <= maxNumber)
        return true;

    Rack_Question::Ask (DialogOwner(), "Index Range",
                        "The index entry of " + typed + " must be in the range between 0 and 999.", { "OK" });
    return false;
}

void Rack_SnapshotsSection::SaveSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto current = model != nullptr ? model->GetCurrentSnapshot() : juce::String();

    if (current.isEmpty() || current == cueSnapshot)
        return;

    if (! model->SaveSnapshot (current))
    {
        Refuse ({ "Save Snapshot", "save the snapshot", model, {}, {} });
        return;
    }

    selectionChanged();
}

bool Rack_SnapshotsSection::AskToSaveChanges()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* preferences = GetDocument().preferences;

    if (preferences != nullptr && preferences->GetSafeMode())
        return true;

    const auto current = Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String();
    const auto part = SnapshotPart (current);

    if (! IsDirty())
        return true;

    // Changes that no snapshot holds cannot be saved over one; they are only dropped when the user agrees.
    if (part.isEmpty())
        return Rack_Question::Ask (DialogOwner(), "Unsaved Changes",
                                   "The mix has changes that no snapshot holds.  Do you want to go on without "
                                   "saving them?",
                                   { "Don't Save", "Cancel" })
               == 0;

    const int answer =
        Rack_Question::Ask (DialogOwner(), "Modified Snapshot",
                            "Do you want to save the changes made to the snapshot " + quoted (part) + "?",
                            { "Don't Save", "Cancel", "Save" });

    if (answer == 2)
        SaveSnapshot();

    return answer != 1;
}

void Rack_SnapshotsSection::NewSnapshot()
{
    const auto operation = BeginOperation ("New Snapshot", "make a snapshot");

    if (! operation || ! AskToSaveChanges())
        return;

    juce::String folder ("000 - Untitled");
    int number = 0;
    int index = -1;

    if (const auto selected = folderList->GetSelectedText();
        selected.isNotEmpty() && fileList.FindEntry (selected, index) && fileList.IsFolder (index))
    {
        folder = selected;
        number = fileList.GetNextNumberInFolder (index);
    }

    const auto path = folder + "/" + Rack_Utils::FormatNumberedName (number, "Untitled");

    if (! operation.model->CreateSnapshot (path))
    {
        Refuse (operation);
        return;
    }

    operation.model->PrimeSnapshot (path);
    selectionChanged();
}

void Rack_SnapshotsSection::RecallSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();

    if (model == nullptr)
        return;

    if (model->GetPrimedSnapshot().isEmpty())
    {
        Rack_Question::Ask (DialogOwner(), "Recall Snapshot", "A snapshot wasn't selected to be primed for recall.",
                            { "OK" }, nullptr);
        return;
    }

    const auto operation = BeginOperation ("Recall Snapshot", "recall a snapshot");

    if (! operation || ! AskToSaveChanges())
        return;

    if (! model->RecallSnapshot (model->GetPrimedSnapshot()))
    {
        Refuse (operation);
        return;
    }

    SelectSnapshot (model->GetCurrentSnapshot());
    UpdateControls();
    snapshotList->repaint();
}

void Rack_SnapshotsSection::ExportAllSnapshots()
{
    const auto operation = BeginOperation ("Export Snapshots", "export the snapshots");

    if (! operation)
        return;

    juce::String volume, folder;
    bool exists = false;
    {
        Rack_PortSnapshots dialog (*GetDocument().client, "EXPORT ALL SNAPSHOTS", false, DialogOwner());

        if (dialog.RunModal() != 1)
            return;

        volume = dialog.GetFolder();
        folder = dialog.GetFileName();
        exists = Rack_PortSnapshots::FolderExists (volume, folder);
    }

    if (volume.isEmpty() || folder.isEmpty())
        return;

    if (exists
        && Rack_Question::Ask (DialogOwner(), "Snapshot Folder Exists",
                               "The snapshot folder " + quoted (folder)
                                   + " already exists.  Would you like to overwrite it?")
               != 1)
        return;

    juce::WeakReference<Rack_SnapshotsSection> self (this);

    if (! operation.model->ExportSnapshots (volume, folder,
                                            [self, volume, folder] (bool done)
                                            {
                                                if (self != nullptr)
                                                    self->ShowExportResult (done, volume, folder);
                                            }))
        Refuse (operation);
}

void Rack_SnapshotsSection::ShowExportResult (bool done, const juce::String& volume, const juce::String& folder)
{
    if (done)
        return;

    // The server keeps the earlier set of that name whole when an export fails; the user must hear of it.
    Rack_Question::Ask (DialogOwner(), "EXPORT ALL SNAPSHOTS",
                        "The export of the snapshots to " + quoted (folder) + " on " + quoted (volume)
                            + " failed.  An earlier set of that name is kept as it was.",
                        { "OK" }, nullptr);
}

void Rack_SnapshotsSection::ImportAllSnapshots()
{
    const auto operation = BeginOperation ("Import Snapshots", "import snapshots");

    if (! operation)
        return;

    juce::String volume, folder;
    {
        Rack_PortSnapshots dialog (*GetDocument().client, "IMPORT ALL SNAPSHOTS", true, DialogOwner());

        if (dialog.RunModal() != 1)
            return;

        volume = dialog.GetFolder();
        folder = dialog.GetSelectedName();
    }

    if (volume.isEmpty() || folder.isEmpty())
        return;

    bool append = false;

    if (! folderNames.isEmpty())
    {
        const int answer = Rack_Question::Ask (DialogOwner(), "Import Snapshots",
                                               "Would you still like to append or replace the imported snapshots?",
                                               { "Cancel", "Replace", "Append" });

        if (answer == 0)
            return;

        append = answer == 2;
    }

    if (! operation.model->ImportSnapshots (volume, folder, append))
    {
        Refuse (operation);
        return;
    }

    timerCallback();
}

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

void Rack_SnapshotsSection::OnOperatedList (void (Rack_SnapshotsSection::*onFolder)(),
                                            void (Rack_SnapshotsSection::*onSnapshot)())
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (operatedList == folderList.get())
        (this->*onFolder)();
    else if (operatedList == snapshotList.get())
        (this->*onSnapshot)();
}

bool Rack_SnapshotsSection::IsValidSnapshotName (juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (name.isEmpty())
        return false;

    const auto legal = juce::File::createLegalFileName (name);

    if (legal == name)
        return true;

    if (legal.isEmpty())
        return false;

    if (Rack_Question::Ask (DialogOwner(), "Invalid Name",
                            "The Snapshot name " + quoted (name) + " is not valid.  Would you like to use "
                                + quoted (legal) + " instead?")
        != 1)
        return false;

    name = legal;
    return true;
}

void Rack_SnapshotsSection::SaveSnapshotAs()
{
    const auto operation = BeginOperation ("Save Snapshot As", "save a snapshot");

    if (! operation)
        return;

    auto* model = operation.model;
    Rack_FileList list;
    model->GetSnapshotList (list);
    int start = -1;

    if (operation.folder.isNotEmpty())
        if (int index = -1; list.FindEntry (operation.folder, index) && list.IsFolder (index))
            start = index;

    if (list.GetNumFolders() == 0)
    {
        list.AddFolder ("000 - Untitled");
        list.FindEntry ("000 - Untitled", start);
    }

    juce::String name, folder;
    {
        Rack_FileListFolders folders (list, "Snapshots");
        Rack_SaveAs dialog (DialogOwner(), "SAVE SNAPSHOT AS", folders, start, true, true);

        if (dialog.RunModal() != 1)
            return;

        name = dialog.GetFileName();
        folder = dialog.GetFolder();
    }

    if (! IsValidSnapshotName (name))
        return;

    const auto path = folder.isEmpty() ? name : folder + "/" + name;
    juce::String replaced;
    int number = 0;
    juce::String title;

    if (model->SnapshotExists (path))
    {
        if (Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                                "The snapshot " + quoted (path) + " already exists.  Would you like to overwrite it?")
            != 1)
            return;
    }
    else if (splitNumber (name, number, title) && list.FindInFolderByNumber (folder, number, replaced)
             && replaced != name)
    {
        if (Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                                quoted (replaced) + " exists at the new location.  Would you like to Overwrite it with "
                                    + quoted (name))
            != 1)
            return;
    }
    else
    {
        replaced.clear();
    }

    // Saved first, then the one it replaces deleted: a save that fails leaves the old snapshot in place.
    if (! model->SaveSnapshot (path))
    {
        Refuse (operation);
        return;
    }

    if (replaced.isNotEmpty())
        model->DeleteSnapshot (folder + "/" + replaced);

    // The saved snapshot becomes current and is highlighted, so it is also the one a recall brings back.
    model->PrimeSnapshot (path);
    selectionChanged();
}

void Rack_SnapshotsSection::DeleteFolder()
{
    const auto operation = BeginOperation ("Delete Snapshot Folder", "delete snapshots", Needs::folder);
    const auto& folder = operation.folder;

    if (! operation)
        return;

    const juce::WeakReference<Rack_SnapshotsSection> self (this);
    Rack_Question::Ask (
        DialogOwner(), "Delete Snapshot Folder",
        "Are you sure you want to delete the " + quoted (Rack_Utils::TitleOfNumberedName (folder)) + " folder?", {},
        [self, folder] (int answer)
        {
            // The model is asked for again: the mixer may have gone while the question was open.
            auto* stillThere = self != nullptr && answer == 1 ? self->Model() : nullptr;

            if (stillThere == nullptr)
                return;

            if (! stillThere->DeleteFolder (folder))
                self->Refuse ({ "Delete Snapshot Folder", "delete snapshots", stillThere, {}, {} });
            else
                self->selectionChanged();
        });
}

void Rack_SnapshotsSection::DeleteSnapshot()
{
    const auto operation = BeginOperation ("Delete Snapshot", "delete snapshots", Needs::snapshot);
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

            if (! stillThere->DeleteSnapshot (path))
                self->Refuse ({ "Delete Snapshot", "delete snapshots", stillThere, {}, {} });
            else
                self->selectionChanged();
        });
}

bool Rack_SnapshotsSection::AskForNewTitle (const juce::String& name, const juce::String& dialogTitle,
                                            const juce::String& message, juce::String& newName)
{
    // The number stays; the user edits the title after it.
    juce::String number, title;

    if (! Rack_Utils::SplitNumberedName (name, number, title, true) && title != name)
        title.clear();

    auto typed = title;

    if (! Rack_GetStringDialog::AskForString (DialogOwner(), dialogTitle, message + quoted (title) + ".", typed))
        return false;

    // Without a title the name would be its number alone ("001 - "), or nothing.
    if (typed.trim().isEmpty())
    {
        Rack_Question::Ask (DialogOwner(), dialogTitle, "The title cannot be empty. " + quoted (title) + " is kept.",
                            { "OK" });
        return false;
    }

    newName = number + typed;
    return true;
}

void Rack_SnapshotsSection::RenameFolder()
{
    const auto operation = BeginOperation ("Rename Snapshot Folder", "rename snapshots", Needs::folder);
    const auto& folder = operation.folder;

    if (! operation)
        return;

    juce::String newName;

    if (! AskForNewTitle (folder, "RENAME SNAPSHOT FOLDER", "Renaming folder ", newName))
        return;

    if (! IsValidSnapshotName (newName) || newName == folder)
        return;

    if (! operation.model->MoveFolder (folder, newName, false))
    {
        Refuse (operation);
        return;
    }

    ReloadLists();
}

void Rack_SnapshotsSection::RenameSnapshot()
{
    const auto operation = BeginOperation ("Rename Snapshot", "rename snapshots", Needs::snapshot);
    const auto &folder = operation.folder, &snapshot = operation.snapshot;

    if (! operation)
        return;

    juce::String newName;

    if (! AskForNewTitle (snapshot, "RENAME SNAPSHOT", "Renaming snapshot ", newName))
        return;

    if (! IsValidSnapshotName (newName))
        return;

    const auto oldPath = folder + "/" + snapshot, newPath = folder + "/" + newName;

    if (oldPath == newPath)
        return;

    if (! operation.model->MoveSnapshot (oldPath, newPath, false))
    {
        Refuse (operation);
        return;
    }

    operation.model->PrimeSnapshot (newPath);
    ReloadAndSelect (newPath);
}

void Rack_SnapshotsSection::MoveSnapshot()
{
    const auto operation = BeginOperation ("Move Snapshot", "move snapshots", Needs::snapshot);
    const auto &folder = operation.folder, &snapshot = operation.snapshot;

    if (! operation)
        return;

    auto* model = operation.model;
    Rack_FileList list;
    model->GetSnapshotList (list);
    int current = -1;
    list.FindEntry (folder, current);
    juce::String target;
    std::optional<int> index;
    juce::String typed;
    {
        // Snapshots live in folders: the top level is not offered as a target.
        Rack_FileListFolders folders (list, {});
        Rack_Move dialog (DialogOwner(), "MOVE SNAPSHOT", folders, current, snapshot, true, false);

        if (dialog.RunModal() != 1)
            return;

        target = dialog.GetFolder();
        index = dialog.GetIndex();
        typed = dialog.GetIndexText();
    }

    if (! IsIndexInRange (index, typed))
        return;

    const int n = *index;

    if (target.isEmpty())
        return;

    int number = 0;
    juce::String title;
    const auto moved = splitNumber (snapshot, number, title) ? Rack_Utils::FormatNumberedName (n, title) : snapshot;
    bool shuffle = false;

    if (juce::String existing; list.FindInFolderByNumber (target, n, existing))
    {
        if (target == folder && existing == moved)
            return;

        const int answer =
            Rack_Question::Ask (DialogOwner(), "Snapshot Exists",
                                quoted (existing) + " exists at the new location.  Would you like to Overwrite it with "
                                    + quoted (moved) + " or Shuffle the snapshots to make room?",
                                { "Cancel", "Overwrite", "Shuffle" });

        if (answer == 0)
            return;

        shuffle = answer == 2;
    }

    const auto newPath = target + "/" + moved;

    if (! model->MoveSnapshot (folder + "/" + snapshot, newPath, shuffle))
    {
        Refuse (operation);
        return;
    }

    ReloadAndSelect (newPath);
    model->PrimeSnapshot (newPath);
}

void Rack_SnapshotsSection::MoveFolder()
{
    const auto operation = BeginOperation ("Move Snapshot Folder", "move snapshots", Needs::folder);
    const auto& folder = operation.folder;

    if (! operation)
        return;

    auto* model = operation.model;
    Rack_FileList list;
    model->GetSnapshotList (list);
    std::optional<int> index;
    juce::String typed;
    {
        Rack_FileListFolders folders (list, "Snapshots");
        Rack_Move dialog (DialogOwner(), "MOVE SNAPSHOT FOLDER", folders, folderList->getSelectedRow(), folder, true,
                          true);

        if (dialog.RunModal() != 1)
            return;

        index = dialog.GetIndex();
        typed = dialog.GetIndexText();
    }

    if (! IsIndexInRange (index, typed))
        return;

    const int n = *index;

    int number = 0;
    juce::String title;

    if (! splitNumber (folder, number, title))
        return;

    const auto moved = Rack_Utils::FormatNumberedName (n, title);
    bool shuffle = false;

    if (juce::String existing; list.FindTopLevelByNumber (n, existing))
    {
        if (existing == moved)
            return;

        const int answer =
            Rack_Question::Ask (DialogOwner(), "Folder Exists",
                                quoted (existing) + " exists at the new location.  Would you like to Overwrite it with "
                                    + quoted (moved) + " or Shuffle the folders to make room?",
                                { "Cancel", "Overwrite", "Shuffle" });

        if (answer == 0)
            return;

        shuffle = answer == 2;
    }

    if (! model->MoveFolder (folder, moved, shuffle))
    {
        Refuse (operation);
        return;
    }

    ReloadAndSelect (folder);
}
