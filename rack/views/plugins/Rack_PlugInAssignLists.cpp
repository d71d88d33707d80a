/*
 * Fills the four lists and turns a selected row into an edit. Data runs from left to right: a
 * category fills the plug-ins, a plug-in the presets, a preset folder the sub-folders, and
 * refilling a column first empties those that depend on it. The names arrays are the rows
 * themselves, so a row number indexes the names, the lock bits and presetFileList alike. Two
 * guards steer listSelectionChanged: quiet silences it while lists are emptied, and
 * programmaticLists lets it refill the following columns without assigning a plug-in or loading a
 * preset.
 */
#include "Rack_PlugInAssign.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Presets.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/plugins/Rack_SeeThroughContainer.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_ListBox.h"

namespace
{
// Plug-ins whose catalogue name starts with this are listed without it; prefixedNames remembers
// which ones need it back when they are assigned.
const juce::String vexaPrefix ("Vexa ");
} // namespace

// Selects a row either as the user would, with all its effects, or as a mere display of the
// current state when programmatic is true. The mark exists only while selectRow runs, so it
// reaches callbacks made from inside that call.
void Rack_PlugInAssign::SelectRow (Rack_ListBox& list, int row, bool programmatic)
{
    const bool wasProgrammatic = programmaticLists.count (&list) != 0;

    if (programmatic)
        programmaticLists.insert (&list);

    list.selectRow (row);

    // A nested call for the same list must not remove the mark that the outer call still needs.
    if (programmatic && ! wasProgrammatic)
        programmaticLists.erase (&list);
}

void Rack_PlugInAssign::Deselect (Rack_ListBox& list)
{
    // A counter rather than a flag, so that nested use does not end the silence early.
    ++quiet;
    list.deselectAllRows();
    --quiet;
}

// Tells whether a row has a name behind it; -1, for no selection, does not. A list that is none of
// the first three is taken for the sub-folders.
bool Rack_PlugInAssign::IsValidRow (const Rack_ListBox& list, int row) const
{
    const auto& names = &list == categoryList.get() ? categoryNames
                        : &list == plugInList.get() ? plugInNames
                        : &list == presetList.get() ? presetNames
                                                    : subFolderNames;
    return juce::isPositiveAndBelow (row, names.size());
}

bool Rack_PlugInAssign::IsPresetFolderRow (int row) const
{
    return presetFileList.HasFolders() && presetFileList.IsFolder (row);
}

void Rack_PlugInAssign::UpdateLists()
{
    for (auto* list : { categoryList.get(), plugInList.get(), presetList.get(), subFolderList.get() })
        list->updateContent();

    container->repaint();
}

bool Rack_PlugInAssign::IsInCategory (const juce::String& category, const juce::String& effectName) const
{
    // The catalogue maps a category to many plug-ins, so only this category's entries are
    // searched. Names are compared in full, prefix included.
    const auto range = catalogue.equal_range (category);

    for (auto it = range.first; it != range.second; ++it)
        if (it->second == effectName)
            return true;

    return false;
}

juce::String Rack_PlugInAssign::FindCategoryOf (const juce::String& effectName) const
{
    // The map is sorted by category, so a plug-in listed under several is found in the first by
    // name: "Delay" before "Modulation".
    for (const auto& [category, name] : catalogue)
        if (name == effectName)
            return category;

    return {};
}

// Reads the catalogue afresh and empties all columns. The names go before the selection does, and
// the plug-ins and presets are cleared too because they belonged to the old category.
void Rack_PlugInAssign::RebuildCategories()
{
    categoryNames.clearQuick();
    Deselect (*categoryList);
    ClearPlugIns();
    ClearPresets();
    // "None" must stay at row 0: an empty slot is shown by selecting that row by number.
    categoryNames.add ("None");
    catalogue.clear();

    if (const auto* session = GetDocument().session)
        session->GetPlugInCatalogue (catalogue);

    // Entries of one category lie side by side in the map; each category gets one row, in sorted
    // order.
    for (const auto& entry : catalogue)
        categoryNames.addIfNotAlreadyThere (entry.first);

    UpdateLists();
    UpdateListFocus();

    // Not marked as programmatic, yet it edits nothing: listSelectionChanged removes a plug-in
    // only when the slot has one.
    if (EffectName().isEmpty())
        SelectRow (*categoryList, 0, false);
}

void Rack_PlugInAssign::SelectCurrentCategory()
{
    const auto effectName = EffectName();

    // A category that already holds the plug-in is kept, so a plug-in found in several does not
    // pull the user away from the one being browsed.
    if (effectName.isEmpty() || IsInCategory (categoryList->GetSelectedText(), effectName))
        return;

    const auto category = FindCategoryOf (effectName);

    // The selection callback fills the plug-in list even for a programmatic selection, which
    // SelectCurrentPlugIn needs to find its row.
    if (category.isNotEmpty())
        SelectRow (*categoryList, categoryNames.indexOf (category), true);
}

void Rack_PlugInAssign::ClearPlugIns()
{
    plugInNames.clearQuick();
    prefixedNames.clear();
    Deselect (*plugInList);
}

// Lock bits are numbered by row and must go together with the names. presetFileList is left alone,
// since FillPresetNames calls this just before reading from it.
void Rack_PlugInAssign::ClearPresets()
{
    presetNames.clearQuick();
    presetLocked.clear();
    subFolderNames.clearQuick();
    subFolderLocked.clear();
    Deselect (*presetList);
    Deselect (*subFolderList);
}

void Rack_PlugInAssign::FillPlugInList()
{
    ClearPlugIns();
    ClearPresets();
    const auto category = categoryList->GetSelectedText();
    const auto effectName = EffectName();
    const auto* session = GetDocument().session;

    // With no category selected the list simply stays empty.
    if (category.isNotEmpty())
    {
        const auto range = catalogue.equal_range (category);

        for (auto it = range.first; it != range.second; ++it)
        {
            auto name = it->second;

            // "Vexa Delay" becomes the row "Delay", and "Delay" is noted in prefixedNames so that
            // choosing it writes the full name again. The short name is also the one asked about
            // in IsPlugInShown.
            if (name.startsWith (vexaPrefix))
            {
                name = name.replace (vexaPrefix, "");
                prefixedNames.insert (name);
            }

            // The slot's own plug-in is listed even when hidden, named with or without the prefix.
            if ((session != nullptr && session->IsPlugInShown (name)) || name == effectName
                || vexaPrefix + name == effectName)
                plugInNames.add (name);
        }
    }

    UpdateLists();
    UpdateListFocus();
}

// Marks the slot's plug-in in a list that has been filled already, and does nothing when it is
// marked or not listed. Rows have lost their prefix, so each is compared both with and without it.
void Rack_PlugInAssign::SelectCurrentPlugIn()
{
    const auto effectName = EffectName();
    const auto shown = plugInList->GetSelectedText();

    if (effectName.isEmpty() || shown == effectName || vexaPrefix + shown == effectName)
        return;

    for (int row = 0; row < plugInNames.size(); ++row)
    {
        if (plugInNames[row] == effectName || vexaPrefix + plugInNames[row] == effectName)
        {
            Rack_KeyboardFocus::SetFocus (4);
            // Being programmatic, this does not write the effect name again, but the callback
            // still loads the plug-in's presets.
            SelectRow (*plugInList, row, true);
            return;
        }
    }
}

// Reads the presets for the page in view: the channel strip's, or those of the selected slot. The
// old list is cleared first, so a missing model, an empty slot or another page ends with an empty
// column rather than stale names.
void Rack_PlugInAssign::LoadPresets()
{
    auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;
    const int channel = selection.GetChannel(), slot = selection.GetInsert();
    presetFileList.Clear();

    switch (Page())
    {
        case Rack_Selection::kPageChannelStripPresets:
            presetListName = Rack_Presets::channelStripName;

            if (presets != nullptr)
                presets->GetChannelStripPresets (channel, presetFileList);

            break;
        case Rack_Selection::kPageAssignPlugIn:
            // Here the list's selection decides whether there is anything to show, while the
            // presets themselves are requested by channel and slot.
            presetListName = plugInList->GetSelectedText();

            if (presets != nullptr && presetListName.isNotEmpty())
                presets->GetInsertPresets (channel, slot, presetFileList);

            break;
        case Rack_Selection::kPagePlugInPresets:
            presetListName = EffectName();

            if (presets != nullptr && presetListName.isNotEmpty())
                presets->GetInsertPresets (channel, slot, presetFileList);

            break;
        default: break;
    }

    FillPresetNames();
    UpdateLists();
    UpdateListFocus();
    // The new list may have gained or lost folders, which changes the number of columns.
    resized();
    repaint();
}

void Rack_PlugInAssign::FillPresetNames()
{
    ClearPresets();
    presetFileList.GetTopLevelNames (presetNames, presetLocked);
}

void Rack_PlugInAssign::FillSubFolderList()
{
    // Emptied before the check, so that a plain preset or no selection leaves no sub-folders of
    // the previous row behind.
    subFolderNames.clearQuick();
    subFolderLocked.clear();
    Deselect (*subFolderList);
    const int row = presetList->getSelectedRow();

    if (IsValidRow (*presetList, row) && IsPresetFolderRow (row))
        presetFileList.GetFolderContents (row, subFolderNames, subFolderLocked);

    subFolderList->updateContent();
    container->repaint();
    UpdateListFocus();
}

// Marks the loaded preset without loading it again. It searches the names already in the list, so
// LoadPresets has to run first.
void Rack_PlugInAssign::SelectCurrentPreset()
{
    const auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;

    if (presets == nullptr)
        return;

    const auto current = Page() == Rack_Selection::kPageChannelStripPresets
                             ? presets->GetChannelPreset (selection.GetChannel())
                             : presets->GetInsertPreset (selection.GetChannel(), selection.GetInsert());

    if (current.isEmpty())
        return;

    juce::String folder, name;

    // A name that does not split is a preset at the top level, and the whole of it is looked up in
    // the preset list.
    if (! Rack_Utils::SplitFolderAndName (current, folder, name))
    {
        folder = current;
        name = {};
    }

    const int row = presetNames.indexOf (folder);

    if (row >= 0)
        SelectRow (*presetList, row, true);

    if (presetFileList.HasFolders() && name.isNotEmpty())
    {
        // Filled here as well, so the names are there to search even if selecting the folder's row
        // brought no callback.
        FillSubFolderList();
        const int subRow = subFolderNames.indexOf (name);

        if (subRow >= 0)
            SelectRow (*subFolderList, subRow, true);
    }
}

void Rack_PlugInAssign::LoadSelectedPreset()
{
    const int row = presetList->getSelectedRow();

    if (! IsValidRow (*presetList, row))
        return;

    auto name = presetNames[row];
    const int subRow = subFolderList->getSelectedRow();

    // A preset inside a folder is named by both rows: "Drums" and "Kick" give "Drums/Kick".
    if (IsPresetFolderRow (row) && IsValidRow (*subFolderList, subRow))
        name = name + "/" + subFolderNames[subRow];

    SetPreset (name);
}

// Empty lists refuse the keyboard focus. The buttons are updated here too, so each refill that
// ends with this call also refreshes them.
void Rack_PlugInAssign::UpdateListFocus()
{
    categoryList->setWantsKeyboardFocus (categoryNames.size() > 0);
    plugInList->setWantsKeyboardFocus (plugInNames.size() > 0);
    presetList->setWantsKeyboardFocus (presetNames.size() > 0);
    subFolderList->setWantsKeyboardFocus (subFolderNames.size() > 0);
    UpdateButtons();
}

void Rack_PlugInAssign::PathChanged (const juce::String& path, const juce::var& value)
{
    const auto& selection = GetDocument().selection;

    // Only the effect name of the selected slot matters, and only on the assign page, where it is
    // shown in the lists.
    if (container == nullptr || Page() != Rack_Selection::kPageAssignPlugIn
        || path != GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName))
        return;

    const auto name = value.toString();

    // An emptied slot goes back to "None". "Vexa Delay" arriving while "Delay" is selected is
    // already shown and needs no refresh, as after choosing that row here.
    if (name.isEmpty())
        SelectRow (*categoryList, 0, false);
    else if (name != vexaPrefix + plugInList->GetSelectedText())
        selectionChanged();
}

// Reads the list again when it belongs to the plug-in or channel strip on show; notices about
// others are ignored.
void Rack_PlugInAssign::presetsChanged (const juce::String& plugInName)
{
    const int page = Page();

    if (container == nullptr
        || (page != Rack_Selection::kPageAssignPlugIn && page != Rack_Selection::kPagePlugInPresets
            && page != Rack_Selection::kPageChannelStripPresets)
        || plugInName != GetPresetOwnerName())
        return;

    LoadPresets();
    // The preset in use stays marked when the list is read again; the marking loads nothing.
    SelectCurrentPreset();
    resized();
}

// Carries a selection on to the next column and, when the user made it, to the models. The
// following columns are refilled in either case, because they must match the selected row however
// it came to be selected.
void Rack_PlugInAssign::listSelectionChanged (Rack_ListBox& list, int)
{
    if (quiet > 0 || container == nullptr)
        return;

    const bool programmatic = programmaticLists.count (&list) != 0;
    const auto effectName = EffectName();

    if (&list == categoryList.get())
    {
        // Selecting "None" removes the plug-in only from an occupied slot, which is why showing an
        // empty slot has no effect here.
        if (categoryList->GetSelectedText() != "None")
        {
            FillPlugInList();
        }
        else if (effectName.isNotEmpty())
        {
            const auto& selection = GetDocument().selection;

            if (auto* editor = GetDocument().editor)
                editor->RemoveInsert (selection.GetChannel(), selection.GetInsert());

            RebuildCategories();
        }
    }
    else if (&list == plugInList.get())
    {
        const auto shown = plugInList->GetSelectedText();

        if (shown.isNotEmpty() && ! programmatic)
        {
            // The row "Delay" is written as "Vexa Delay" when its prefix was cut off in
            // FillPlugInList.
            const auto value = prefixedNames.count (shown) != 0 ? vexaPrefix + shown : shown;
            const auto& selection = GetDocument().selection;
            Set (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName),
                 value, true);
        }

        // Comes after the assignment because presets are requested by channel and slot, not by the
        // name chosen here.
        LoadPresets();
    }
    else if (&list == presetList.get())
    {
        FillSubFolderList();
        UpdateButtons();
        const int row = presetList->getSelectedRow();

        // A folder only opens its sub-folder column; a plain preset loads as soon as it is
        // selected.
        if (IsValidRow (*presetList, row) && ! IsPresetFolderRow (row) && ! programmatic)
            LoadSelectedPreset();
    }
    else if (&list == subFolderList.get())
    {
        UpdateButtons();

        if (IsValidRow (*subFolderList, subFolderList->getSelectedRow()) && ! programmatic)
            LoadSelectedPreset();
    }
}

bool Rack_PlugInAssign::GetRowImage (Rack_ListBox& list, int row, bool, const juce::Image*& image)
{
    if (&list != plugInList.get())
        return false;

    // A row out of range leaves image untouched, though the answer is still true for the plug-in
    // list.
    if (juce::isPositiveAndBelow (row, plugInNames.size()))
        image = Rack_PlugInImages::GetInstance().GetImage (plugInNames[row], 1.0f);

    return true;
}

bool Rack_PlugInAssign::GetRowDrawable (Rack_ListBox& list, int row, bool, const juce::Drawable*& drawable, int& inset)
{
    // Folders have to be tested first, as the next condition accepts every row of the preset list.
    if (&list == presetList.get() && IsPresetFolderRow (row))
    {
        drawable = Rack_Images::GetDrawable (Rack_Image_Folder);
        inset = 6;
        return true;
    }

    if (&list == presetList.get() || &list == subFolderList.get())
    {
        drawable = Rack_Images::GetDrawable (Rack_Image_ListItem);
        inset = 12;
        return true;
    }

    return false;
}

bool Rack_PlugInAssign::ShowsLockMarks (Rack_ListBox& list)
{
    return &list == presetList.get() || &list == subFolderList.get();
}

bool Rack_PlugInAssign::IsRowLocked (Rack_ListBox& list, int row)
{
    // Beyond its highest set bit a BigInteger reads as clear, so rows past the end count as
    // unlocked.
    if (row < 0)
        return false;

    if (&list == presetList.get())
        return presetLocked[row];

    return &list == subFolderList.get() && subFolderLocked[row];
}

// Returns true for a key that is used up. Rename and delete work only on the presets pages; on the
// assign page their keys are reported as unused. The order matters: commands first, then moves
// between columns, then the run from one folder into the next.
bool Rack_PlugInAssign::listKeyPressed (Rack_ListBox& list, const juce::KeyPress& key)
{
    const int page = Page();
    const bool presetPage =
        page == Rack_Selection::kPagePlugInPresets || page == Rack_Selection::kPageChannelStripPresets;

    if (Rack_DialogWindow::IsCommandKey (key, 'R', false) || Rack_DialogWindow::IsCommandKey (key, 'r', false))
    {
        if (presetPage)
            RenamePreset();

        return presetPage;
    }

    if (Rack_DialogWindow::IsCommandKey (key, 'D', false) || Rack_DialogWindow::IsCommandKey (key, 'd', false)
        || Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::backspaceKey))
    {
        if (presetPage)
            DeletePreset();

        return presetPage;
    }

    if (Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::returnKey))
    {
        ShowEditPage();
        return true;
    }

    if (focusRow.MoveFocus (list, key))
        return true;

    // The sub-folders run on into the next and previous presets.
    if (&list == subFolderList.get())
    {
        const int presetRow = presetList->getSelectedRow();
        const int runsOut = Rack_ListFocusRow::RunsOut (list, key);

        if (runsOut > 0)
        {
            // At the last preset nothing moves, but the key is still used up.
            if (presetRow != presetNames.size() - 1)
            {
                // Both selections count as the user's, so moving on loads what it lands on. The
                // preset goes first because its callback refills the sub-folders in which row 0 is
                // then selected.
                SelectRow (*presetList, presetRow + 1, false);
                SelectRow (*subFolderList, 0, false);
            }

            return true;
        }

        // An empty sub-folder list has no row to move up from, so the up key leaves it at once.
        if (runsOut < 0 || (Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::upKey) && subFolderNames.isEmpty()))
        {
            if (presetRow != 0)
            {
                SelectRow (*presetList, presetRow - 1, false);
                // The size is read after the preset's callback has refilled the names: a folder
                // with 3 entries gives row 2, its last, and a plain preset gives -1, no row.
                SelectRow (*subFolderList, subFolderNames.size() - 1, false);
            }

            return true;
        }
    }

    return false;
}

void Rack_PlugInAssign::listSelectedRowClickedAgain (Rack_ListBox& list, int row)
{
    // The preset may have been changed since it was loaded: the row shown as loaded loads again.
    if ((&list == presetList.get() && ! IsPresetFolderRow (row)) || &list == subFolderList.get())
        LoadSelectedPreset();
}

void Rack_PlugInAssign::listRowDoubleClicked (Rack_ListBox& list, int row)
{
    // A double click on a folder is ignored, since a folder is not a preset that could be edited.
    if (&list == plugInList.get() || &list == subFolderList.get()
        || (&list == presetList.get() && ! IsPresetFolderRow (row)))
        ShowEditPage();
}
