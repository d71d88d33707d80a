/*
 * Carries out the preset commands for the row selected in the preset lists and works out which of
 * their buttons are enabled. Commands that need input open a dialog, and the rest of the work runs
 * in nested callbacks: name check, overwrite question, call to the preset store, refresh. The
 * callbacks hold the page through a Self handle that is tested before the page is used, since the
 * page may be gone when an answer arrives. A preset is addressed by a path that is either a bare
 * name or "folder/name".
 */
#include "Rack_PlugInAssign.h"

#include "rack/client/Rack_Presets.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_ListedFolders.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_NameCheck.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"

// Falls back from the document's content to the top-level component and then to the page itself,
// so callers get an owner for their dialog whatever has been set up so far.
juce::Component& Rack_PlugInAssign::DialogOwner()
{
    if (auto* content = GetDocument().content)
        return *content;

    if (auto* top = getTopLevelComponent())
        return *top;

    return *this;
}

// Offers a single button and passes no callback, so nothing follows from the answer; code placed
// after a call must not assume that the message has been read.
void Rack_PlugInAssign::Tell (const juce::String& title, const juce::String& message)
{
    Rack_Question::Ask (DialogOwner(), title, message, { "OK" }, nullptr);
}

// Decides whether write may run: immediately when the path is free, after a yes when an unlocked
// preset is there, and not at all when that preset is locked. Only path is looked up; shownName
// serves the messages, so a rename can show the bare name while a move shows the folder too.
void Rack_PlugInAssign::AskToWriteOver (const juce::String& path, const juce::String& shownName,
                                        std::function<void()> write)
{
    bool locked = false;
    const auto* presets = GetDocument().presets;

    // The lookup also fills in locked, which therefore means something only after a preset was
    // found. With no preset store write runs as well, so each write callback has to cope with a
    // null store.
    if (presets == nullptr || ! presets->FindPreset (GetPresetOwnerName(), path, locked))
    {
        write();
        return;
    }

    if (locked)
    {
        Tell ("Preset Locked", "The preset \"" + shownName + "\" already exists and is locked.");
        return;
    }

    const Self self (this);
    // Only answer 1 counts as consent; any other value leaves the existing preset as it is.
    Rack_Question::Ask (DialogOwner(), "Preset Exists",
                        "The preset \"" + shownName + "\" already exists.  Would you like to overwrite it?", {},
                        [self, write] (int answer)
                        {
                            // The write callbacks use their own Self without testing it. This test
                            // covers them when the answer comes late; the immediate call above
                            // happens while the page is still in use.
                            if (self != nullptr && answer == 1)
                                write();
                        });
}

// Turns the selection of the two lists into the parts of a preset path. With folder "Drums"
// selected and "Kick" selected inside it, name is "Kick", folder is "Drums" and path is
// "Drums/Kick"; for a preset outside folders name and path are equal and folder is empty. On false
// the outputs may already be partly written and must not be used.
bool Rack_PlugInAssign::GetSelectedPreset (juce::String& name, juce::String& path, juce::String& folder) const
{
    // A missing list gives -1, which the range check rejects just like an empty selection.
    const int row = presetList != nullptr ? presetList->getSelectedRow() : -1;

    if (! juce::isPositiveAndBelow (row, presetFileList.GetNumEntries()))
        return false;

    name = path = presetFileList.GetName (row);
    folder = {};

    if (IsPresetFolderRow (row))
    {
        // A folder alone is no preset: without a valid row in the second list the selection is
        // refused.
        const int subRow = subFolderList->getSelectedRow();

        if (! juce::isPositiveAndBelow (subRow, subFolderNames.size()))
            return false;

        folder = presetFileList.GetName (row);
        name = subFolderNames[subRow];
        path = folder + "/" + name;
    }

    return name.isNotEmpty();
}

// Continues in valid with the text the name check hands back, which callers must use instead of
// what was typed. A page that has gone in the meantime ends the chain here.
void Rack_PlugInAssign::CheckPresetName (const juce::String& name, std::function<void (const juce::String& name)> valid)
{
    const Self self (this);
    Rack_NameCheck::Check (DialogOwner(), "preset", name,
                           [self, valid] (const juce::String& checked)
                           {
                               if (self != nullptr)
                                   valid (checked);
                           });
}

// Saves to the selected preset's path without an overwrite question, unlike SavePresetAs.
// UpdateButtons enables its button only for an unlocked preset outside folders.
void Rack_PlugInAssign::SavePreset()
{
    juce::String name, path, folder;

    if (GetDocument().presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    SaveSelectionAs (path);
}

void Rack_PlugInAssign::SaveSelectionAs (const juce::String& path)
{
    auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;

    if (presets == nullptr)
        return;

    // The page decides what is stored: the whole strip of the channel or just the selected insert.
    // The selection is read at the time of the call, so after a dialog it is the current one that
    // counts.
    if (Page() == Rack_Selection::kPageChannelStripPresets)
        presets->SaveChannelStripPreset (selection.GetChannel(), path);
    else
        presets->SaveInsertPreset (selection.GetChannel(), selection.GetInsert(), path);
}

void Rack_PlugInAssign::SavePresetAs()
{
    if (GetDocument().presets == nullptr)
        return;

    const int row = presetList->getSelectedRow();
    // The callback captures this list without using it, which keeps the folders alive for as long
    // as the callback exists.
    const auto listed = std::make_shared<Rack_ListedFolders> (presetFileList, presetListName);
    const Self self (this);
    Rack_DialogWindow::Show<Rack_SaveAs> (
        std::make_unique<Rack_SaveAs> (DialogOwner(), "SAVE PRESET AS", listed->folders,
                                       IsPresetFolderRow (row) ? row : -1, false, false),
        [self, listed] (Rack_SaveAs& dialog, int result)
        {
            if (result != 1 || self == nullptr)
                return;

            // The folder is copied out of the dialog here, because the later steps may run when
            // the dialog no longer exists.
            self->CheckPresetName (dialog.GetFileName(),
                                   [self, folder = dialog.GetFolder()] (const juce::String& name)
                                   {
                                       const auto path = folder.isEmpty() ? name : folder + "/" + name;
                                       self->AskToWriteOver (path, path,
                                                             [self, path]
                                                             {
                                                                 self->SaveSelectionAs (path);
                                                                 self->resized();
                                                                 self->selectionChanged();
                                                                 self->SetPreset (path);
                                                             });
                                   });
        });
}

// Changes only the last part of the path, so the preset stays in its folder: "Drums/Kick" renamed
// to "Snare" becomes "Drums/Snare". The old path is captured before the dialog opens, so a later
// change of selection does not redirect the rename.
void Rack_PlugInAssign::RenamePreset()
{
    juce::String name, path, folder;

    if (GetDocument().presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    const Self self (this);
    Rack_GetStringDialog::AskForString (
        DialogOwner(), "RENAME PRESET", "Renaming preset \"" + name + "\".", name,
        [self, name, path, folder] (std::optional<juce::String> typed)
        {
            if (! typed || self == nullptr)
                return;

            self->CheckPresetName (*typed,
                                   [self, name, path, folder] (const juce::String& newName)
                                   {
                                       // An unchanged name ends here, before it could raise the
                                       // question of overwriting itself. The comparison is
                                       // case-sensitive, so "kick" to "Kick" still goes on.
                                       if (newName == name)
                                           return;

                                       const auto newPath = folder.isEmpty() ? newName : folder + "/" + newName;
                                       self->AskToWriteOver (newPath, newName,
                                                             [self, path, newPath]
                                                             {
                                                                 // Read afresh, since the store may have changed
                                                                 // while the dialogs were open, and AskToWriteOver
                                                                 // also gets here without one.
                                                                 auto* presets = self->GetDocument().presets;

                                                                 if (presets == nullptr)
                                                                     return;

                                                                 presets->MovePreset (self->GetPresetOwnerName(), path,
                                                                                      newPath);
                                                                 self->SetPreset (newPath);
                                                                 self->selectionChanged();
                                                             });
                                   });
        });
}

void Rack_PlugInAssign::DeletePreset()
{
    juce::String name, path, folder;

    if (GetDocument().presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    const Self self (this);
    Rack_Question::Ask (DialogOwner(), "Delete Preset", "Are you sure you want to delete \"" + name + "\"?", {},
                        [self, path] (int answer)
                        {
                            if (self == nullptr || answer != 1)
                                return;

                            // The path was fixed before the question, while store and owner are
                            // read once it is answered; without an owner name nothing is deleted.
                            auto* presets = self->GetDocument().presets;
                            const auto owner = self->GetPresetOwnerName();

                            if (presets == nullptr || owner.isEmpty())
                                return;

                            presets->DeletePreset (owner, path);
                            self->selectionChanged();
                        });
}

// Changes the folder and keeps the name: "Drums/Kick" moved to "Perc" becomes "Perc/Kick", and
// moved out of all folders it becomes "Kick".
void Rack_PlugInAssign::MovePreset()
{
    juce::String name, path, folder;

    if (GetDocument().presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    const int row = presetList->getSelectedRow();
    const auto listed = std::make_shared<Rack_ListedFolders> (presetFileList, presetListName);
    const Self self (this);
    Rack_DialogWindow::Show<Rack_Move> (
        std::make_unique<Rack_Move> (DialogOwner(), "MOVE PRESET", listed->folders, IsPresetFolderRow (row) ? row : -1,
                                     name, false, false),
        [self, listed, name, path] (Rack_Move& dialog, int result)
        {
            if (self == nullptr)
                return;

            const auto target = dialog.GetFolder();
            const auto newPath = target.isEmpty() ? name : target + "/" + name;

            // Moving a preset onto itself would ask to overwrite the preset with itself; there is nothing to move.
            if (result == 1 && ! newPath.equalsIgnoreCase (path))
            {
                self->AskToWriteOver (newPath, newPath,
                                      [self, path, newPath]
                                      {
                                          if (auto* presets = self->GetDocument().presets)
                                          {
                                              presets->MovePresetTo (self->GetPresetOwnerName(), path, newPath);
                                              self->SetPreset (newPath);
                                          }

                                          self->resized();
                                          self->selectionChanged();
                                      });
                // The refresh is left to the write callback here, so a declined question leaves
                // the page untouched.
                return;
            }

            self->resized();
            self->selectionChanged();
        });
}

// Derives the button states from the selected row and its lock. A preset inside a folder can be
// renamed, deleted and moved when unlocked, but Save stays off for it; Save As needs no selection.
void Rack_PlugInAssign::UpdateButtons()
{
    if (container == nullptr)
        return;

    const int row = presetList->getSelectedRow();
    bool save = false, others = false;

    // The lock lists are indexed by row number, so they must keep the order of the visible rows,
    // and a row has to be valid before it is used as an index.
    if (IsValidRow (*presetList, row))
    {
        if (IsPresetFolderRow (row))
        {
            const int subRow = subFolderList->getSelectedRow();

            if (IsValidRow (*subFolderList, subRow))
                others = ! subFolderLocked[subRow];
        }
        else
        {
            save = others = ! presetLocked[row];
        }
    }

    buttons[kSave]->setEnabled (save);
    buttons[kSaveAs]->setEnabled (true);
    buttons[kRename]->setEnabled (others);
    buttons[kDelete]->setEnabled (others);
    buttons[kMove]->setEnabled (others);
}
