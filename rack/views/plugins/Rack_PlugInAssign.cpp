#include "Rack_PlugInAssign.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Presets.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/plugins/Rack_SeeThroughContainer.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListBoxSeparator.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
const juce::String vexaPrefix ("Vexa ");

enum LabelIndex
{
    kCategoryLabel = 0,
    kPlugInLabel,
    kPresetsLabel,
    kSubFolderLabel,
    kFileLabel
};

enum SeparatorIndex
{
    kHeaderRule = 0,
    kFirstRule,
    kSecondRule,
    kThirdRule
};
} // namespace

Rack_PlugInAssign::Rack_PlugInAssign (Rack_Document& document)
    : Rack_Section (document, {})
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (document.presets != nullptr)
        document.presets->AddListener (static_cast<Rack_Presets_Listener*> (this));
}

Rack_PlugInAssign::~Rack_PlugInAssign()
{
    if (auto* presets = GetDocument().presets)
        presets->RemoveListener (static_cast<Rack_Presets_Listener*> (this));
}

void Rack_PlugInAssign::CreateComponents()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (container != nullptr)
        return;

    container = std::make_unique<Rack_SeeThroughContainer> (GetDocument());
    container->setOpaque (true);
    container->setComponentID ("Assign Container");
    addChildComponent (*container);

    categoryList = std::make_unique<Rack_ListBox> (*this, categoryNames);
    plugInList = std::make_unique<Rack_ListBox> (*this, plugInNames);
    presetList = std::make_unique<Rack_ListBox> (*this, presetNames);
    subFolderList = std::make_unique<Rack_ListBox> (*this, subFolderNames);
    categoryList->setComponentID ("Category List");
    plugInList->setComponentID ("PlugIn List");
    presetList->setComponentID ("Preset List");
    subFolderList->setComponentID ("SubFolder List");

    for (auto* list : { categoryList.get(), plugInList.get(), presetList.get(), subFolderList.get() })
        container->addAndMakeVisible (list);

    for (auto& separator : separators)
    {
        separator = std::make_unique<Rack_ListBoxSeparator>();
        container->addAndMakeVisible (*separator);
    }

    const char* buttonTexts[] = { "SAVE", "SAVE AS", "RENAME", "DELETE", "MOVE" };

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i] = std::make_unique<Rack_TextButton> (buttonTexts[i]);
        container->addAndMakeVisible (*buttons[i]);
    }

    const char* labelTexts[] = { "CATEGORY", "PLUG-IN", "PRESETS", "SUB-FOLDER", "FILE" };

    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i] = std::make_unique<juce::Label> (juce::String(), labelTexts[i]);
        labels[i]->setFont (Rack_LookAndFeel::GetFont (6, 1));
        labels[i]->setJustificationType (juce::Justification::centred);
        labels[i]->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (47));
        container->addAndMakeVisible (*labels[i]);
    }

    keyboardFocus = std::make_unique<Rack_KeyboardFocus>();
    container->addAndMakeVisible (*keyboardFocus);

    Rack_KeyboardFocus::Register (3, categoryList.get());
    Rack_KeyboardFocus::Register (4, plugInList.get());
    Rack_KeyboardFocus::Register (5, presetList.get());

    for (auto& button : buttons)
    {
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->font = Rack_LookAndFeel::GetFont (2, 1);
        button->frameNormal = 34;
        button->frameOn = 34;
        button->framePressed = 35;
        button->framePressedOn = 35;
    }

    categoryList->framedRows = true;
    categoryList->upperCase = true;
    categoryList->fontSizeIndex = 2;

    for (auto* list : { categoryList.get(), plugInList.get(), presetList.get(), subFolderList.get() })
    {
        list->setColour (juce::ListBox::backgroundColourId, Rack_LookAndFeel::GetColour (60));
        list->setColour (juce::ListBox::outlineColourId, Rack_LookAndFeel::GetColour (60));
    }

    resized();
}

//==============================================================================
juce::String Rack_PlugInAssign::EffectName() const
{
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;
    return session != nullptr ? session->GetEffectName (selection.GetChannel(), selection.GetInsert()) : juce::String();
}

int Rack_PlugInAssign::Page() const
{
    return GetDocument().selection.GetPage();
}

juce::String Rack_PlugInAssign::GetPresetOwnerName() const
{
    return Page() == Rack_Selection::kPageChannelStripPresets ? juce::String (Rack_Presets::channelStripName)
                                                              : EffectName();
}

void Rack_PlugInAssign::SetPreset (const juce::String& presetName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* presets = GetDocument().presets;
    const auto& selection = GetDocument().selection;

    if (presets == nullptr)
        return;

    if (Page() == Rack_Selection::kPageChannelStripPresets)
        presets->SetChannelPreset (selection.GetChannel(), presetName);
    else
        presets->SetInsertPreset (selection.GetChannel(), selection.GetInsert(), presetName);
}

void Rack_PlugInAssign::ShowEditPage()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& document = GetDocument();
    Rack_CommandManager::InvokeCommand (
        document.commandManager,
        document.selection.IsChannelStripPage() ? kRackCommandChannelStripEdit : kRackCommandPlugInEdit, true);
    Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandChannelFocus, true);
}

//==============================================================================
void Rack_PlugInAssign::SelectRow (Rack_ListBox& list, int row, bool programmatic)
{
    const bool wasProgrammatic = programmaticLists.count (&list) != 0;

    if (programmatic)
        programmaticLists.insert (&list);

    list.selectRow (row);

    if (programmatic && ! wasProgrammatic)
        programmaticLists.erase (&list);
}

void Rack_PlugInAssign::Deselect (Rack_ListBox& list)
{
    ++quiet;
    list.deselectAllRows();
    --quiet;
}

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
    const auto range = catalogue.equal_range (category);

    for (auto it = range.first; it != range.second; ++it)
        if (it->second == effectName)
            return true;

    return false;
}

juce::String Rack_PlugInAssign::FindCategoryOf (const juce::String& effectName) const
{
    for (const auto& [category, name] : catalogue)
        if (name == effectName)
            return category;

    return {};
}

//==============================================================================
void Rack_PlugInAssign::RebuildCategories()
{
    categoryNames.clearQuick();
    Deselect (*categoryList);
    ClearPlugIns();
    ClearPresets();
    categoryNames.add ("None");
    catalogue.clear();

    if (const auto* session = GetDocument().session)
        session->GetPlugInCatalogue (catalogue);

    for (const auto& entry : catalogue)
        categoryNames.addIfNotAlreadyThere (entry.first);

    UpdateLists();
    UpdateListFocus();

    if (EffectName().isEmpty())
        SelectRow (*categoryList, 0, false);
}

void Rack_PlugInAssign::SelectCurrentCategory()
{
    const auto effectName = EffectName();

    if (effectName.isEmpty() || IsInCategory (categoryList->GetSelectedText(), effectName))
        return;

    const auto category = FindCategoryOf (effectName);

    if (category.isNotEmpty())
        SelectRow (*categoryList, categoryNames.indexOf (category), true);
}

void Rack_PlugInAssign::ClearPlugIns()
{
    plugInNames.clearQuick();
    prefixedNames.clear();
    Deselect (*plugInList);
}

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

    if (category.isNotEmpty())
    {
        const auto range = catalogue.equal_range (category);

        for (auto it = range.first; it != range.second; ++it)
        {
            auto name = it->second;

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
            SelectRow (*plugInList, row, true);
            return;
        }
    }
}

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

    if (IsPresetFolderRow (row) && IsValidRow (*subFolderList, subRow))
        name = name + "/" + subFolderNames[subRow];

    SetPreset (name);
}

void Rack_PlugInAssign::UpdateListFocus()
{
    categoryList->setWantsKeyboardFocus (categoryNames.size() > 0);
    plugInList->setWantsKeyboardFocus (plugInNames.size() > 0);
    presetList->setWantsKeyboardFocus (presetNames.size() > 0);
    subFolderList->setWantsKeyboardFocus (subFolderNames.size() > 0);
    UpdateButtons();
}

//==============================================================================
void Rack_PlugInAssign::selectionChanged()
{
    if (container == nullptr)
        return;

    resized();
    const int page = Page();

    if (page == Rack_Selection::kPageAssignPlugIn)
    {
        RebuildCategories();
        SelectCurrentCategory();
        FillPlugInList();
        SelectCurrentPlugIn();
    }

    if (page == Rack_Selection::kPageAssignPlugIn || page == Rack_Selection::kPagePlugInPresets
        || page == Rack_Selection::kPageChannelStripPresets)
    {
        LoadPresets();
        SelectCurrentPreset();
        MixerTreeChanged();
    }
}

void Rack_PlugInAssign::MixerTreeChanged()
{
    const auto& selection = GetDocument().selection;
    Resubscribe (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName));
}

void Rack_PlugInAssign::PathChanged (const juce::String& path, const juce::var& value)
{
    const auto& selection = GetDocument().selection;

    if (container == nullptr || Page() != Rack_Selection::kPageAssignPlugIn
        || path != GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName))
        return;

    const auto name = value.toString();

    if (name.isEmpty())
        SelectRow (*categoryList, 0, false);
    else if (name != vexaPrefix + plugInList->GetSelectedText())
        selectionChanged();
}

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

void Rack_PlugInAssign::preferenceChanged (int key)
{
    if (key != Rack_Preferences::kSafeMode || container == nullptr)
        return;

    resized();
    container->repaint();
}

void Rack_PlugInAssign::buttonClicked (juce::Button* button)
{
    if (button == buttons[kSave].get())
        SavePreset();
    else if (button == buttons[kSaveAs].get())
        SavePresetAs();
    else if (button == buttons[kRename].get())
        RenamePreset();
    else if (button == buttons[kDelete].get())
        DeletePreset();
    else if (button == buttons[kMove].get())
        MovePreset();
}

//==============================================================================
void Rack_PlugInAssign::listSelectionChanged (Rack_ListBox& list, int)
{
    if (quiet > 0 || container == nullptr)
        return;

    const bool programmatic = programmaticLists.count (&list) != 0;
    const auto effectName = EffectName();

    if (&list == categoryList.get())
    {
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
            const auto value = prefixedNames.count (shown) != 0 ? vexaPrefix + shown : shown;
            const auto& selection = GetDocument().selection;
            Set (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName),
                 value, true);
        }

        LoadPresets();
    }
    else if (&list == presetList.get())
    {
        FillSubFolderList();
        UpdateButtons();
        const int row = presetList->getSelectedRow();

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

    if (juce::isPositiveAndBelow (row, plugInNames.size()))
        image = Rack_PlugInImages::GetInstance().GetImage (plugInNames[row], 1.0f);

    return true;
}

bool Rack_PlugInAssign::GetRowDrawable (Rack_ListBox& list, int row, bool, const juce::Drawable*& drawable, int& inset)
{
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
    if (row < 0)
        return false;

    if (&list == presetList.get())
        return presetLocked[row];

    return &list == subFolderList.get() && subFolderLocked[row];
}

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

    const bool left = Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::leftKey);
    const bool right = Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::rightKey);
    const bool down = Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::downKey);
    const bool up = Rack_DialogWindow::IsPlainKey (key, juce::KeyPress::upKey);

    if (&list == categoryList.get() && right)
    {
        Rack_KeyboardFocus::SetFocus (4);
        return true;
    }

    if (&list == plugInList.get() && (left || right))
    {
        Rack_KeyboardFocus::SetFocus (left ? 3 : 5);
        return true;
    }

    if (&list == presetList.get())
    {
        if (left && page == Rack_Selection::kPageAssignPlugIn)
        {
            Rack_KeyboardFocus::SetFocus (4);
            return true;
        }

        if (right && presetFileList.HasFolders())
        {
            subFolderList->grabKeyboardFocus();
            return true;
        }

        return false;
    }

    if (&list == subFolderList.get())
    {
        const int presetRow = presetList->getSelectedRow();
        const int subRow = subFolderList->getSelectedRow();

        if (left)
        {
            Rack_KeyboardFocus::SetFocus (5);
            return true;
        }

        if (down && subRow == subFolderNames.size() - 1)
        {
            if (presetRow != presetNames.size() - 1)
            {
                SelectRow (*presetList, presetRow + 1, false);
                SelectRow (*subFolderList, 0, false);
            }

            return true;
        }

        if (up && (subRow == 0 || subFolderNames.isEmpty()))
        {
            if (presetRow != 0)
            {
                SelectRow (*presetList, presetRow - 1, false);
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
    if (&list == plugInList.get() || &list == subFolderList.get()
        || (&list == presetList.get() && ! IsPresetFolderRow (row)))
        ShowEditPage();
}

void Rack_PlugInAssign::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != this && event.eventComponent != container.get())
        return;

    const int width = getWidth();
    const int limit = presetFileList.HasFolders() ? secondColumnX + (width - secondColumnX) * 2 / 3
                                                  : secondColumnX + (width - secondColumnX) / 2;

    if (event.getEventRelativeTo (this).x > limit)
        ShowEditPage();
}

//==============================================================================
void Rack_PlugInAssign::resized()
{
    if (container == nullptr)
        return;

    const int page = Page();

    if (page != Rack_Selection::kPageAssignPlugIn && page != Rack_Selection::kPagePlugInPresets
        && page != Rack_Selection::kPageChannelStripPresets)
    {
        container->setVisible (false);
        return;
    }

    container->setBounds (getLocalBounds());
    container->setVisible (true);
    keyboardFocus->setBounds (container->getLocalBounds());
    keyboardFocus->toFront (false);

    const int width = container->getWidth(), height = container->getHeight();
    const bool folders = presetFileList.HasFolders();
    const auto* preferences = GetDocument().preferences;
    const bool safeMode = preferences != nullptr && preferences->GetSafeMode();

    if (page == Rack_Selection::kPageAssignPlugIn)
        LayoutAssignPage (width, height, folders, safeMode);
    else
        LayoutPresetsPage (width, height, folders, ! (page == Rack_Selection::kPageChannelStripPresets && safeMode));

    container->repaint();
}

void Rack_PlugInAssign::LayoutAssignPage (int width, int height, bool folders, bool safeMode)
{
    const int b = (width - secondColumnX) / (folders ? 3 : 2);
    const int listHeight = height - listTop;

    separators[kHeaderRule]->setBounds (0, captionHeight, width, ruleWidth);
    labels[kCategoryLabel]->setBounds (0, 0, firstColumnWidth, captionHeight);
    categoryList->setBounds (0, listTop, firstColumnWidth, listHeight);
    separators[kFirstRule]->setBounds (firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
    labels[kPlugInLabel]->setBounds (secondColumnX, 0, b - ruleWidth, captionHeight);
    plugInList->setBounds (secondColumnX, listTop, b - ruleWidth, listHeight);
    separators[kSecondRule]->setBounds (b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);

    if (folders)
    {
        labels[kPresetsLabel]->setBounds (b + secondColumnX, 0, b - ruleWidth, captionHeight);
        presetList->setBounds (b + secondColumnX, listTop, b - ruleWidth, listHeight);
        separators[kThirdRule]->setBounds (2 * b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
        labels[kSubFolderLabel]->setBounds (2 * b + secondColumnX, 0, width - (2 * b + secondColumnX), captionHeight);
        subFolderList->setBounds (2 * b + secondColumnX, listTop, width - (2 * b + secondColumnX), listHeight);
    }
    else
    {
        labels[kPresetsLabel]->setBounds (b + secondColumnX, 0, width - (b + secondColumnX), captionHeight);
        presetList->setBounds (b + secondColumnX, listTop, width - (b + secondColumnX), listHeight);
    }

    const bool shown = ! safeMode;

    for (auto* component : std::initializer_list<juce::Component*> {
             categoryList.get(), plugInList.get(), presetList.get(), labels[kCategoryLabel].get(),
             labels[kPlugInLabel].get(), labels[kPresetsLabel].get(), separators[kHeaderRule].get(),
             separators[kFirstRule].get(), separators[kSecondRule].get() })
        component->setVisible (shown);

    for (auto* component : std::initializer_list<juce::Component*> { subFolderList.get(), labels[kSubFolderLabel].get(),
                                                                     separators[kThirdRule].get() })
        component->setVisible (shown && folders);

    labels[kFileLabel]->setVisible (false);

    for (auto& button : buttons)
        button->setVisible (false);
}

void Rack_PlugInAssign::LayoutPresetsPage (int width, int height, bool folders, bool visible)
{
    const int b = folders ? (width - secondColumnX) / 2 : width - secondColumnX;
    const int listHeight = height - listTop;

    separators[kHeaderRule]->setBounds (0, captionHeight, width, ruleWidth);
    labels[kFileLabel]->setBounds (0, 0, firstColumnWidth, captionHeight);
    separators[kFirstRule]->setBounds (firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);

    if (folders)
    {
        presetList->setBounds (secondColumnX, listTop, b - ruleWidth, listHeight);
        labels[kPresetsLabel]->setBounds (secondColumnX, 0, b - ruleWidth, captionHeight);
        separators[kSecondRule]->setBounds (b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
        subFolderList->setBounds (b + secondColumnX, listTop, width - b - secondColumnX, listHeight);
        labels[kSubFolderLabel]->setBounds (b + secondColumnX, 0, width - b - secondColumnX, captionHeight);
    }
    else
    {
        presetList->setBounds (secondColumnX, listTop, b, listHeight);
        labels[kPresetsLabel]->setBounds (secondColumnX, 0, b, captionHeight);
    }

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (fileButtonX, firstFileButtonY + fileButtonStep * (int) i, fileButtonWidth,
                               fileButtonHeight);

    for (auto* component : std::initializer_list<juce::Component*> {
             labels[kFileLabel].get(), presetList.get(), labels[kPresetsLabel].get(), separators[kHeaderRule].get(),
             separators[kFirstRule].get() })
        component->setVisible (visible);

    for (auto& button : buttons)
        button->setVisible (visible);

    for (auto* component : std::initializer_list<juce::Component*> { subFolderList.get(), labels[kSubFolderLabel].get(),
                                                                     separators[kSecondRule].get() })
        component->setVisible (visible && folders);

    for (auto* component :
         std::initializer_list<juce::Component*> { categoryList.get(), plugInList.get(), labels[kCategoryLabel].get(),
                                                   labels[kPlugInLabel].get(), separators[kThirdRule].get() })
        component->setVisible (false);
}

//==============================================================================
// Preset files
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
    Rack_Question::Ask (DialogOwner(), title, message, { "OK" });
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
