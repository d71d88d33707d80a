/*
 * Fills the two lists, moves their selection and turns the user's choices into primed snapshots.
 * Data runs from the model into fileList, from there into folderNames and, for the selected
 * folder, into snapshotNames, so the folder row must be right before snapshot names are filled or
 * searched. Row changes come back through listSelectionChanged, where quietSelection separates the
 * section's own selections, which prime nothing, from the user's. The stepping methods select
 * without that flag and so prime as a tap does.
 */
#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <optional>

void Rack_SnapshotsSection::SelectRow (Rack_ListBox& list, int row)
{
    list.selectRow (row);
}

void Rack_SnapshotsSection::ReloadLists()
{
    folderNames.clear();

    if (auto* model = Model())
        model->GetSnapshotList (fileList);
    else
        fileList.Clear();

    juce::BigInteger locked;
    fileList.GetTopLevelNames (folderNames, locked);
    {
        // A shorter list moves or drops the selection; that is no choice of the user's, so it primes nothing.
        const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
        folderList->updateContent();
    }
    folderList->repaint();
    FillFileList();
}

void Rack_SnapshotsSection::FillFileList()
{
    snapshotNames.clear();
    const auto folder = folderList->GetSelectedText();
    int index = -1;

    // Without a selected folder, or when fileList does not hold it, the names stay empty and the
    // snapshot list empties too. FindEntry supplies the index that GetFolderContents reads.
    if (folder.isNotEmpty() && fileList.FindEntry (folder, index))
    {
        juce::BigInteger locked;
        fileList.GetFolderContents (index, snapshotNames, locked);
    }

    {
        const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
        snapshotList->updateContent();
    }
    snapshotList->repaint();
}

void Rack_SnapshotsSection::SelectSnapshot (const juce::String& name)
{
    if (name.isNotEmpty())
    {
        const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
        juce::String folder, snapshot;

        if (Rack_Utils::SplitFolderAndName (name, folder, snapshot))
        {
            if (const int row = folderNames.indexOf (folder); row >= 0)
                folderList->selectRow (row);

            // Refill before searching: the row is looked up in snapshotNames, which must belong to
            // the folder just selected.
            FillFileList();

            if (const int row = snapshotNames.indexOf (snapshot); row >= 0)
                snapshotList->selectRow (row);
        }
        else
        {
            if (const int row = folderNames.indexOf (name); row >= 0)
                folderList->selectRow (row);

            FillFileList();
        }

        return;
    }

    // Nothing is current (yet: a rack that starts or reconnects reads the lists before the mixer's names arrive).
    // The lists show the primed snapshot, or else the first folder with no snapshot selected, so that a tap on any
    // row primes it. Only the user's taps, MIDI and recalls change what the mixer has primed.
    if (const auto primed = Model() != nullptr ? Model()->GetPrimedSnapshot() : juce::String(); primed.isNotEmpty())
    {
        // The primed name is not empty, so this call takes the branch above and goes no deeper.
        SelectSnapshot (primed);
        return;
    }

    if (folderNames.isEmpty())
        return;

    const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
    folderList->selectRow (0);
    FillFileList();
    snapshotList->deselectAllRows();
}

void Rack_SnapshotsSection::ReloadAndSelect (const juce::String& name)
{
    // The names come first because the selection is looked up in them, and the controls follow the
    // selection because RENAME, DELETE and MOVE depend on a selected row.
    ReloadLists();
    SelectSnapshot (name);
    UpdateControls();
    MixerTreeChanged();
}

void Rack_SnapshotsSection::listSelectionChanged (Rack_ListBox& list, int)
{
    // A choice by the user drops the awaited name, so that a snapshot listed later does not take
    // the selection away.
    if (! quietSelection)
        awaitedSnapshot.clear();

    if (&list == folderList.get())
    {
        FillFileList();
        snapshotList->deselectAllRows();

        // Only a folder the user picked clears the primed snapshot: the section's own selections follow the
        // server's names and must not undo a snapshot it has just primed.
        if (! quietSelection)
            if (auto* model = Model())
                model->PrimeSnapshot ({});
    }
    else if (&list == snapshotList.get() && ! quietSelection)
    {
        // With nothing selected the row is -1, which the range checks turn away, so a deselection
        // primes nothing. Folder "Show" and row "03 Intro" prime "Show/03 Intro".
        const int folder = folderList->getSelectedRow(), row = snapshotList->getSelectedRow();

        if (juce::isPositiveAndBelow (folder, folderNames.size())
            && juce::isPositiveAndBelow (row, snapshotNames.size()))
            if (auto* model = Model())
                model->PrimeSnapshot (folderNames[folder] + "/" + snapshotNames[row]);
    }

    UpdateControls();
}

void Rack_SnapshotsSection::listSelectedRowClickedAgain (Rack_ListBox& list, int row)
{
    // The section may have selected the row itself (the current snapshot, shown again) while another is primed.
    auto* model = Model();
    const int folder = folderList->getSelectedRow();

    if (&list != snapshotList.get() || model == nullptr || ! juce::isPositiveAndBelow (folder, folderNames.size())
        || ! juce::isPositiveAndBelow (row, snapshotNames.size()))
        return;

    // The comparison keeps a tap on the snapshot already primed from priming it again.
    if (const auto tapped = folderNames[folder] + "/" + snapshotNames[row]; tapped != model->GetPrimedSnapshot())
    {
        model->PrimeSnapshot (tapped);
        UpdateControls();
    }
}

// Steps down one row and runs on into the next folder that has snapshots. In a folder of three, no
// selection goes to row 0, row 0 to row 1, and row 2 on to SelectNextFolder.
void Rack_SnapshotsSection::SelectNextSnapshot()
{
    const int folder = folderList->getSelectedRow();

    if (folder < 0)
        return;

    if (! snapshotNames.isEmpty())
    {
        const int row = snapshotList->getSelectedRow();

        if (row < 0)
        {
            SelectRow (*snapshotList, 0);
            return;
        }

        if (row < snapshotNames.size() - 1)
        {
            SelectRow (*snapshotList, row + 1);
            return;
        }
    }

    SelectNextFolder();
}

void Rack_SnapshotsSection::SelectPreviousSnapshot()
{
    const int folder = folderList->getSelectedRow();

    if (folder >= 0 && ! snapshotNames.isEmpty())
    {
        const int row = snapshotList->getSelectedRow();

        if (row > 0)
        {
            SelectRow (*snapshotList, row - 1);
            return;
        }

        if (row < 0)
        {
            SelectRow (*snapshotList, snapshotNames.size() - 1);
            return;
        }
    }

    // With no folder selected the loop there starts at -2 and selects nothing.
    SelectPreviousFolder();
}

// Each SelectRow on the folder list relies on listSelectionChanged to refill snapshotNames before
// the test below, so the list must report before selectRow returns. That also clears the primed
// name until a snapshot row is selected. From folder 1, with 2 empty and 3 filled, it selects 2,
// then 3, then row 0 of 3. When no later folder has snapshots it returns false, with the last
// folder selected.
bool Rack_SnapshotsSection::SelectNextFolder()
{
    for (int folder = folderList->getSelectedRow() + 1; folder < folderNames.size(); ++folder)
    {
        SelectRow (*folderList, folder);

        if (! snapshotNames.isEmpty())
        {
            SelectRow (*snapshotList, 0);
            return true;
        }
    }

    return false;
}

bool Rack_SnapshotsSection::SelectPreviousFolder()
{
    for (int folder = folderList->getSelectedRow() - 1; folder >= 0; --folder)
    {
        SelectRow (*folderList, folder);

        if (! snapshotNames.isEmpty())
        {
            // Coming from below, the last snapshot is the neighbour of the row just left, so a
            // step back undoes a step forward.
            SelectRow (*snapshotList, snapshotNames.size() - 1);
            return true;
        }
    }

    return false;
}

bool Rack_SnapshotsSection::GetRowDrawable (Rack_ListBox& list, int, bool, const juce::Drawable*& drawable, int& inset)
{
    const bool folder = &list == folderList.get();
    drawable = Rack_Images::GetDrawable (folder ? Rack_Image_Folder : Rack_Image_ListItem);
    inset = folder ? 6 : 12;
    return true;
}

bool Rack_SnapshotsSection::GetRowColours (Rack_ListBox& list, int row, juce::Colour& background, juce::Colour& colour)
{
    std::optional<Rack_LookAndFeel::Palette> backgroundColour;

    if (&list == snapshotList.get())
    {
        const auto current = Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String();
        // StringArray returns an empty string for a row out of range, so the path can be built
        // before the row is checked. The current snapshot's colour wins over the selection's.
        const auto path = folderList->GetSelectedText() + "/" + snapshotNames[row];

        if (juce::isPositiveAndBelow (row, snapshotNames.size()) && path == current)
            backgroundColour = Rack_LookAndFeel::Palette::currentRow;
        else if (row == snapshotList->getSelectedRow())
            backgroundColour = Rack_LookAndFeel::Palette::selectedRow;
    }
    else if (&list == folderList.get() && row == folderList->getSelectedRow())
    {
        backgroundColour = Rack_LookAndFeel::Palette::selectedRow;
    }

    if (! backgroundColour)
        return false;

    background = Rack_LookAndFeel::GetColour (*backgroundColour);
    colour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text);
    return true;
}

// Marks the current snapshot's row under the same IsDirty condition that makes its name italic in
// UpdateControls.
bool Rack_SnapshotsSection::IsRowItalic (Rack_ListBox& list, int row)
{
    if (&list != snapshotList.get() || ! IsDirty() || ! juce::isPositiveAndBelow (row, snapshotNames.size()))
        return false;

    const auto current = Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String();
    return folderList->GetSelectedText() + "/" + snapshotNames[row] == current;
}

void Rack_SnapshotsSection::listFocusGained (Rack_ListBox&)
{
    UpdateControls();
}

bool Rack_SnapshotsSection::listKeyPressed (Rack_ListBox& list, const juce::KeyPress& key)
{
    // Keys with a modifier are left unhandled, so shortcuts such as Command+S are not taken here.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        RecallSnapshot();
        return true;
    }

    if (focusRow.MoveFocus (list, key))
        return true;

    // Negative when the key would pass the top of the list, positive when it would pass the
    // bottom.
    const int runsOut = Rack_ListFocusRow::RunsOut (list, key);

    // Up from the first folder goes to the channel selection; the snapshots run on into the next folders.
    if (&list == folderList.get())
    {
        if (runsOut >= 0)
            return false;

        Rack_CommandManager::InvokeCommand (GetDocument().commandManager, kRackCommandChannelSelectFocus, true);
        return true;
    }

    // The result tells whether a snapshot was found; if none was, the key counts as unhandled.
    if (runsOut < 0)
        return SelectPreviousFolder();

    if (runsOut > 0)
        return SelectNextFolder();

    return false;
}
