/*
 * Builds and refreshes columns for choosing a category, a plug-in, a preset and a preset
 * sub-folder. The widgets do not exist until CreateComponents has run, and selectionChanged and
 * preferenceChanged return early before that. From then on a selection change lays the section
 * out, refills the columns that the page uses and moves the mixer subscription to the selected
 * insert. The page also decides whether presets belong to the channel strip or to the insert's
 * effect.
 */
#include "Rack_PlugInAssign.h"

#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Presets.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/plugins/Rack_SeeThroughContainer.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListBoxSeparator.h"
#include "rack/views/widgets/Rack_TextButton.h"

// Listens to the presets from the start, if the document has them. The destructor goes through the
// document's pointer again, so the presets must outlive this section or that pointer must be null
// by then.
Rack_PlugInAssign::Rack_PlugInAssign (Rack_Document& document)
    : Rack_Section (document)
{
    if (document.presets != nullptr)
        document.presets->AddListener (static_cast<Rack_Presets_Listener*> (this));
}

Rack_PlugInAssign::~Rack_PlugInAssign()
{
    if (auto* presets = GetDocument().presets)
        presets->RemoveListener (static_cast<Rack_Presets_Listener*> (this));
}

// Builds the widgets on the first call and returns at once on later ones; the container starts
// hidden, and nothing here shows it.
void Rack_PlugInAssign::CreateComponents()
{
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

    // The texts must follow the order of kSave, kSaveAs and the rest, by which buttonClicked finds
    // the buttons, and there must be one for each button.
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
        labels[i]->setFont (
            Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::button, Rack_LookAndFeel::TextStyle::bold));
        labels[i]->setJustificationType (juce::Justification::centred);
        labels[i]->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        container->addAndMakeVisible (*labels[i]);
    }

    keyboardFocus = std::make_unique<Rack_KeyboardFocus>();
    container->addAndMakeVisible (*keyboardFocus);

    // The numbers are the ones the focus row passes to SetFocus below, so both have to change
    // together. The sub-folder list has no number.
    Rack_KeyboardFocus::Register (3, categoryList.get());
    Rack_KeyboardFocus::Register (4, plugInList.get());
    Rack_KeyboardFocus::Register (5, presetList.get());

    // Left and right arrows move along the columns; the plug-ins are reached from the presets on the assign page
    // only, the sub-folders only when the presets have folders.
    focusRow.Add (*categoryList, {}, [] { Rack_KeyboardFocus::SetFocus (3); });
    focusRow.Add (
        *plugInList, [this] { return Page() == Rack_Selection::kPageAssignPlugIn; },
        [] { Rack_KeyboardFocus::SetFocus (4); });
    focusRow.Add (*presetList, {}, [] { Rack_KeyboardFocus::SetFocus (5); });
    focusRow.Add (*subFolderList, [this] { return presetFileList.HasFolders(); });

    for (auto& button : buttons)
    {
        // Keyboard focus stays with the lists, between which the arrow keys move.
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::bold);
        button->frameNormal = 34;
        button->frameOn = 34;
        button->framePressed = 35;
        button->framePressedOn = 35;
    }

    categoryList->framedRows = true;
    categoryList->upperCase = true;
    categoryList->textSize = Rack_LookAndFeel::TextSize::small;

    for (auto* list : { categoryList.get(), plugInList.get(), presetList.get(), subFolderList.get() })
    {
        list->setColour (juce::ListBox::backgroundColourId,
                         Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::shade));
        list->setColour (juce::ListBox::outlineColourId,
                         Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::shade));
    }

    resized();
}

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

// The channel-strip presets page gives the fixed channel-strip name whatever insert is selected;
// other pages use the selected insert's effect.
juce::String Rack_PlugInAssign::GetPresetOwnerName() const
{
    return Page() == Rack_Selection::kPageChannelStripPresets ? juce::String (Rack_Presets::channelStripName)
                                                              : EffectName();
}

// Goes by the page, like GetPresetOwnerName: a channel strip's preset is set for a channel, a
// plug-in's for a channel and an insert. Without presets nothing happens.
void Rack_PlugInAssign::SetPreset (const juce::String& presetName)
{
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
    auto& document = GetDocument();
    Rack_CommandManager::InvokeCommand (
        document.commandManager,
        document.selection.IsChannelStripPage() ? kRackCommandChannelStripEdit : kRackCommandPlugInEdit, true);
    Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandChannelFocus, true);
}

// Works through the columns in order: the category is chosen before the plug-in list is filled,
// and the preset is selected only after the presets are loaded. The assign page goes through both
// blocks, the two preset pages through the second alone, and other pages are just laid out.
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

// Subscribes to the effect name of the selected insert. The path contains the channel and the
// insert, so selectionChanged has to call this again for the new selection.
void Rack_PlugInAssign::MixerTreeChanged()
{
    const auto& selection = GetDocument().selection;
    Resubscribe (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), selection.GetInsert(), kPropEffectName));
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

void Rack_PlugInAssign::mouseDown (const juce::MouseEvent& event)
{
    // Clicks that began on a list or a button are left alone; only the bare background counts.
    if (event.eventComponent != this && event.eventComponent != container.get())
        return;

    const int width = getWidth();
    // The limit is where the last of the equal parts right of secondColumnX begins: three parts
    // with folders, two without. With secondColumnX at 200 and a width of 800 it is 600 or 500,
    // and a click exactly on it does nothing.
    const int limit = presetFileList.HasFolders() ? secondColumnX + (width - secondColumnX) * 2 / 3
                                                  : secondColumnX + (width - secondColumnX) / 2;

    if (event.getEventRelativeTo (this).x > limit)
        ShowEditPage();
}
