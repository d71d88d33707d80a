#include "Rack_PlugInAssign.h"

#include "rack/client/Rack_Presets.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"

juce::Component& Rack_PlugInAssign::DialogOwner()
{
    if (auto* content = GetDocument().content)
        return *content;

    if (auto* top = getTopLevelComponent())
        return *top;

    return *this;
}

void Rack_PlugInAssign::Tell (const juce::String& title, const juce::String& message)
{
    Rack_Question::Ask (DialogOwner(), title, message, { "OK" }, nullptr);
}

bool Rack_PlugInAssign::MayWriteOver (const juce::String& path, const juce::String& shownName)
{
    bool locked = false;
    const auto* presets = GetDocument().presets;

    if (presets == nullptr || ! presets->FindPreset (GetPresetOwnerName(), path, locked))
        return true;

    if (locked)
    {
        Tell ("Preset Locked", "The preset \"" + shownName + "\" already exists and is locked.");
        return false;
    }

    return Rack_Question::Ask (DialogOwner(), "Preset Exists",
                               "The preset \"" + shownName + "\" already exists.  Would you like to overwrite it?")
           != 0;
}

bool Rack_PlugInAssign::GetSelectedPreset (juce::String& name, juce::String& path, juce::String& folder) const
{
    const int row = presetList != nullptr ? presetList->getSelectedRow() : -1;

    if (! juce::isPositiveAndBelow (row, presetFileList.GetNumEntries()))
        return false;

    name = path = presetFileList.GetName (row);
    folder = {};

    if (IsPresetFolderRow (row))
    {
        const int subRow = subFolderList->getSelectedRow();

        if (! juce::isPositiveAndBelow (subRow, subFolderNames.size()))
            return false;

        folder = presetFileList.GetName (row);
        name = subFolderNames[subRow];
        path = folder + "/" + name;
    }

    return name.isNotEmpty();
}

bool Rack_PlugInAssign::IsValidPresetName (juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (name.isEmpty())
        return false;

    const auto legal = juce::File::createLegalFileName (name);

    // A name is one component of a path on the server: "." and ".." would name a folder instead.
    if (legal == "." || legal == "..")
    {
        Tell ("Invalid Name", "The preset name \"" + name + "\" is not valid.");
        return false;
    }

    if (legal == name)
        return true;

    if (legal.isEmpty())
        return false;

    if (Rack_Question::Ask (DialogOwner(), "Invalid Name",
                            "The preset name \"" + name + "\" is not valid.  Would you like to use \"" + legal
                                + "\" instead?")
        == 0)
        return false;

    name = legal;
    return true;
}

void Rack_PlugInAssign::SavePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::String name, path, folder;
    auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;

    if (presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    if (Page() == Rack_Selection::kPageChannelStripPresets)
        presets->SaveChannelStripPreset (selection.GetChannel(), path);
    else
        presets->SaveInsertPreset (selection.GetChannel(), selection.GetInsert(), path);
}

void Rack_PlugInAssign::SavePresetAs()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;

    if (presets == nullptr)
        return;

    const int row = presetList->getSelectedRow();
    Rack_FileListFolders folders (presetFileList, presetListName);
    juce::String name, folder;

    {
        Rack_SaveAs dialog (DialogOwner(), "SAVE PRESET AS", folders, IsPresetFolderRow (row) ? row : -1, false, false);

        if (dialog.RunModal() != 1)
            return;

        name = dialog.GetFileName();
        folder = dialog.GetFolder();
    }

    if (! IsValidPresetName (name))
        return;

    const auto path = folder.isEmpty() ? name : folder + "/" + name;

    if (! MayWriteOver (path, path))
        return;

    if (Page() == Rack_Selection::kPageChannelStripPresets)
        presets->SaveChannelStripPreset (selection.GetChannel(), path);
    else
        presets->SaveInsertPreset (selection.GetChannel(), selection.GetInsert(), path);

    resized();
    selectionChanged();
    SetPreset (path);
}

void Rack_PlugInAssign::RenamePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::String name, path, folder;
    auto* presets = GetDocument().presets;

    if (presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    auto newName = name;

    if (! Rack_GetStringDialog::AskForString (DialogOwner(), "RENAME PRESET", "Renaming preset \"" + name + "\".",
                                              newName))
        return;

    if (! IsValidPresetName (newName) || newName == name)
        return;

    const auto newPath = folder.isEmpty() ? newName : folder + "/" + newName;

    if (! MayWriteOver (newPath, newName))
        return;

    presets->MovePreset (GetPresetOwnerName(), path, newPath);
    SetPreset (newPath);
    selectionChanged();
}

void Rack_PlugInAssign::DeletePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::String name, path, folder;
    auto* presets = GetDocument().presets;

    if (presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    if (Rack_Question::Ask (DialogOwner(), "Delete Preset", "Are you sure you want to delete \"" + name + "\"?") == 0)
        return;

    const auto owner = GetPresetOwnerName();

    if (owner.isEmpty())
        return;

    presets->DeletePreset (owner, path);
    selectionChanged();
}

void Rack_PlugInAssign::MovePreset()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::String name, path, folder;
    auto* presets = GetDocument().presets;

    if (presets == nullptr || ! GetSelectedPreset (name, path, folder))
        return;

    const int row = presetList->getSelectedRow();
    Rack_FileListFolders folders (presetFileList, presetListName);
    int result = 0;
    juce::String target;

    {
        Rack_Move dialog (DialogOwner(), "MOVE PRESET", folders, IsPresetFolderRow (row) ? row : -1, name, false,
                          false);
        result = dialog.RunModal();
        target = dialog.GetFolder();
    }

    if (result == 1)
    {
        const auto newPath = target.isEmpty() ? name : target + "/" + name;

        // Moving a preset onto itself would ask to overwrite the preset with itself; there is nothing to move.
        if (newPath.equalsIgnoreCase (path))
        {
            resized();
            selectionChanged();
            return;
        }

        if (! MayWriteOver (newPath, newPath))
            return;

        presets->MovePresetTo (GetPresetOwnerName(), path, newPath);
        SetPreset (newPath);
    }

    resized();
    selectionChanged();
}

void Rack_PlugInAssign::UpdateButtons()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (container == nullptr)
        return;

    const int row = presetList->getSelectedRow();
    bool save = false, others = false;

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
