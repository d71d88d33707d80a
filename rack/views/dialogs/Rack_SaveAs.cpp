/*
 * Lets the user pick a name and a folder, and ends the modal run with 1 for save or 0 for cancel;
 * the caller then reads the choice through the getters. currentFolder is the state the parts
 * share: the chooser, the keys and double clicks change it through OpenFolder, which reloads
 * shownNames, the array the list box displays. Adding a folder goes through an asynchronous prompt
 * and then RefreshLists, because entry indices may have moved. Confirm checks the name or the
 * selection first and leaves the dialog open when it refuses.
 */
#include "Rack_SaveAs.h"

#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "rack/views/dialogs/Rack_FolderList.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
const juce::String invalidNameMessage ("A name cannot be empty, begin with \".\", or hold \"/\" or \"\\\".");
} // namespace

// Virtual calls made during construction reach this class's own versions, so the name row is made
// at first for derived dialogs too; their own Relayout call is what removes it.
Rack_SaveAs::Rack_SaveAs (juce::Component& owner, const juce::String& title, Rack_FolderList& folderList,
                          int folderToOpen, bool numberedMode, bool foldersOnlyMode)
    : Rack_DialogWindow (owner, title, { owner.getWidth() / 2 - 410, 0, 820, owner.getHeight() })
    , folders (folderList)
    , numbered (numberedMode)
    , foldersOnly (foldersOnlyMode)
{
    auto& panel = GetPanel();
    nameLabel = MakeLabel ("SAVE AS", Rack_LookAndFeel::TextSize::name, juce::Justification::centredRight);

    nameEditor = std::make_unique<Rack_DialogLabel>();
    nameEditor->setEditable (true, false, false);
    nameEditor->setText (name, juce::dontSendNotification);
    Rack_LookAndFeel::ColourTextEditor (&panel, nameEditor.get());
    panel.addAndMakeVisible (*nameEditor);

    folderLabel = MakeLabel ("FOLDER", Rack_LookAndFeel::TextSize::name, juce::Justification::centredRight);

    folderChooser.setEditableText (false);
    folderChooser.setJustificationType (juce::Justification::centredLeft);
    folderChooser.image = Rack_Images::GetDrawable (Rack_Image_Folder);
    folderChooser.imageWidth = 42;
    folderChooser.font =
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold);
    folderChooser.frameNormal = 25;
    folderChooser.framePressed = 29;
    TakeFocusByTab (folderChooser);
    folderChooser.addListener (this);
    panel.addAndMakeVisible (folderChooser);
    // currentFolder is still -2 here, which selects the top level's id. OpenFolder at the end then
    // sees a change even for -1 and loads the names.
    FillFolders();

    panel.addAndMakeVisible (nameList);

    newFolderButton = MakeButton ("NEW FOLDER", false);
    cancelButton = MakeButton ("CANCEL", false);
    saveButton = MakeButton ("SAVE", true);

    Relayout();
    OpenFolder (folderToOpen);
}

Rack_SaveAs::~Rack_SaveAs()
{
    folderChooser.removeListener (this);
}

int Rack_SaveAs::LayoutNameRow()
{
    const int w = GetPanel().getWidth();
    LayoutCommon();

    if (nameEditor == nullptr)
        return firstRowY;

    const int fieldX = (w - fieldWidth) / 2;
    nameLabel->setBounds (fieldX - captionWidth, firstRowY, captionWidth, rowHeight);
    nameEditor->setBounds (fieldX, firstRowY + textFieldInset, fieldWidth, textFieldHeight);
    return firstRowY + rowStep;
}

void Rack_SaveAs::LayoutPanel()
{
    // The save button is the last part the constructor makes, so while it is null the others may
    // be missing too.
    if (saveButton == nullptr)
        return;

    // The row is dropped for good: LayoutNameRow then puts the folder row at firstRowY, and
    // GetFileName falls back on the stored name.
    if (! HasNameRow())
    {
        nameLabel.reset();
        nameEditor.reset();
    }

    const int w = GetPanel().getWidth(), h = GetPanel().getHeight();
    int y = LayoutNameRow();
    folderLabel->setText (GetFolderLabelText(), juce::dontSendNotification);
    const int fieldX = (w - fieldWidth) / 2;
    folderLabel->setBounds (fieldX - captionWidth, y, captionWidth, rowHeight);
    folderChooser.setBounds (fieldX, y, fieldWidth, rowHeight);
    y += rowStep;
    // The list takes the height left over: with h = 700 and y = 150 it gets 700 - 150 - 100 = 450
    // px.
    nameList.setBounds (listX, y, listWidth, h - y - listBottomSpace);
    newFolderButton->setBounds (LeftButtonPlace());
    newFolderButton->setVisible (ShowsNewFolderButton());
    cancelButton->setBounds (ButtonPlace (1));
    saveButton->setBounds (ButtonPlace (0));
    saveButton->setButtonText (GetOkButtonText());

    if (nameLabel != nullptr)
        nameLabel->setText (GetNameLabelText(), juce::dontSendNotification);
}

void Rack_SaveAs::FillFolderChooser (juce::ComboBox& chooser, const Rack_FolderList& folderList, bool onlyFolders,
                                     int current)
{
    chooser.clear (juce::dontSendNotification);

    if (! onlyFolders)
    {
        if (const auto topLevel = folderList.GetTopLevelName(); topLevel.isNotEmpty())
            chooser.addItem (topLevel, kTopLevelItemId);

        if (folderList.GetNumEntries() > 0)
            chooser.addSeparator();
    }

    // The id carries the entry's index in the whole list, not its place among the folders: with a
    // plain entry at 0 and a folder at 1, the folder gets id 101. comboBoxChanged relies on this
    // to get the index back.
    for (int n = 0; n < folderList.GetNumEntries(); ++n)
        if (folderList.IsFolder (n))
            chooser.addItem (folderList.GetName (n), kFirstFolderItemId + n);

    chooser.setSelectedId (current < 0 ? kTopLevelItemId : kFirstFolderItemId + current, juce::dontSendNotification);
}

void Rack_SaveAs::FillFolders()
{
    FillFolderChooser (folderChooser, folders, foldersOnly, currentFolder);
}

void Rack_SaveAs::OpenFolder (int folder)
{
    // Choosing the shown folder again keeps the selection and reloads nothing; RefreshLists is the
    // way to reload it.
    if (folder == currentFolder)
        return;

    currentFolder = folder;
    // The list box holds a reference to shownNames, so it must be told with updateContent after
    // each change. The old selection is cleared first, as its row number would point at an
    // unrelated name.
    shownNames = folder < 0 ? folders.GetTopLevelNames() : folders.GetFolderContents (folder);
    folderChooser.setSelectedId (folder < 0 ? kTopLevelItemId : kFirstFolderItemId + folder,
                                 juce::dontSendNotification);
    nameList.deselectAllRows();
    nameList.updateContent();
    nameList.repaint();
}

void Rack_SaveAs::RefreshLists()
{
    // Works from currentFolder, so a caller that knows of a new index must store it first. The
    // selected row is not cleared here.
    FillFolders();
    shownNames = currentFolder < 0 ? folders.GetTopLevelNames() : folders.GetFolderContents (currentFolder);
    nameList.updateContent();
    nameList.repaint();
}

juce::String Rack_SaveAs::GetFileName()
{
    // Reads the open editor's text too, so a name still being typed counts without Return.
    if (nameEditor != nullptr)
        name = nameEditor->getText (true);

    juce::String number, title;

    // Only the returned string gets the number; the stored name stays as typed, so repeated calls
    // do not pile up numbers.
    if (numbered && ! Rack_Utils::SplitNumberedName (name, number, title, false))
        return Rack_Utils::FormatNumberedName (folders.GetNextNumberInFolder (currentFolder), name);

    return name;
}

juce::String Rack_SaveAs::GetFolder() const
{
    return currentFolder >= 0 ? folders.GetName (currentFolder) : juce::String();
}

juce::String Rack_SaveAs::GetSelectedName() const
{
    return nameList.GetSelectedText();
}

void Rack_SaveAs::AskNewFolder (Rack_DialogWindow& asking, Rack_FolderList& folderList, bool numberedMode,
                                std::function<void (int)> added)
{
    const juce::Component::SafePointer<Rack_DialogWindow> dialog (&asking);
    Rack_GetStringDialog::AskForString (
        asking.GetOwner(), "NEW FOLDER", "Enter a new folder name:", "Untitled",
        [dialog, &folderList, numberedMode, added = std::move (added)] (std::optional<juce::String> typed)
        {
            // Must come before any use of folderList, which is captured by reference. Passing
            // false accepts the dialog as modal even when another modal component is in front of
            // it.
            if (! typed || dialog == nullptr || ! dialog->isCurrentlyModal (false))
                return;

            auto folderName = *typed;

            // Checked before numbering, so that the test sees the typed text and not the number in
            // front of it.
            if (! Paths::isPlainName (folderName))
            {
                Rack_Question::Ask (dialog->GetOwner(), "NEW FOLDER", invalidNameMessage, { "OK" }, nullptr);
                return;
            }

            if (numberedMode)
                folderName = Rack_Utils::FormatNumberedName (folderList.GetNextFolderNumber(), folderName);

            folderList.AddFolder (folderName);

            // AddFolder's outcome is judged by looking the name up: when it is not found, the
            // completion is not called.
            if (int index = -1; folderList.FindEntry (folderName, index) && added)
                added (index);
        });
}

void Rack_SaveAs::MakeNewFolder()
{
    // The completion does not test this pointer, because AskNewFolder calls it only after finding
    // the same dialog alive and modal.
    const juce::Component::SafePointer<Rack_SaveAs> self (this);
    AskNewFolder (*this, folders, numbered,
                  [self] (int index)
                  {
                      // The new folder shifts the indices of those after it: the list is filled afresh even when
                      // the shown folder's index is the new one's.
                      self->currentFolder = index;
                      self->RefreshLists();
                      self->nameList.deselectAllRows();
                  });
}

void Rack_SaveAs::Confirm()
{
    // A typed name becomes a path on the server: only a plain component leaves the dialog.
    if (HasNameRow() && ! Paths::isPlainName (GetFileName()))
    {
        // Ask does not wait for the answer, so the return that follows is what keeps the dialog
        // open.
        Rack_Question::Ask (GetOwner(), GetNameLabelText(), invalidNameMessage, { "OK" }, nullptr);
        return;
    }

    // Without a name row the selected row is the answer, so there must be one.
    if (! HasNameRow() && GetSelectedName().isEmpty())
    {
        // An empty list gets its own text, since asking the user to select a row would be
        // impossible to follow.
        Rack_Question::Ask (GetOwner(), GetOkButtonText(),
                            shownNames.isEmpty() ? GetNothingListedText()
                                                 : juce::String ("Select one of the listed folders first."),
                            { "OK" }, nullptr);
        return;
    }

    exitModalState (1);
}

void Rack_SaveAs::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
        Confirm();
    else if (button == cancelButton.get())
        exitModalState (0);
    else if (button == newFolderButton.get())
        MakeNewFolder();
}

void Rack_SaveAs::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &folderChooser)
        return;

    // Id 103 opens entry 3. An id of 0, a chooser with nothing selected, matches neither branch
    // and changes nothing.
    const int id = folderChooser.getSelectedId();

    if (id == kTopLevelItemId)
        OpenFolder (-1);
    else if (id >= kFirstFolderItemId)
        OpenFolder (id - kFirstFolderItemId);
}

bool Rack_SaveAs::keyPressed (const juce::KeyPress& key)
{
    if (Rack_DialogWindow::keyPressed (key))
        return true;

    if (IsCommandKey (key, 'N', true))
    {
        MakeNewFolder();
        return true;
    }

    if (IsCommandKey (key, juce::KeyPress::upKey, false))
    {
        OpenFolder (-1);
        return true;
    }

    return false;
}

void Rack_SaveAs::visibilityChanged()
{
    Rack_DialogWindow::visibilityChanged();

    if (isVisible() && HasNameRow())
        Rack_DialogLabel::ShowEditorAsync (nameEditor.get());
}

bool Rack_SaveAs::IsFolderRowAtTopLevel (int row) const
{
    // A top-level row number is used directly as an entry index, here and in the OpenFolder calls,
    // so GetTopLevelNames must keep the order of the entries. Inside a folder no row counts as a
    // folder.
    return currentFolder < 0 && folders.IsFolder (row);
}

bool Rack_SaveAs::GetRowDrawable (Rack_ListBox&, int row, bool, const juce::Drawable*& drawable, int& inset)
{
    const bool folder = IsFolderRowAtTopLevel (row);
    drawable = Rack_Images::GetDrawable (folder ? Rack_Image_Folder : Rack_Image_ListItem);
    inset = folder ? 6 : 12;
    return true;
}

void Rack_SaveAs::listRowDoubleClicked (Rack_ListBox&, int row)
{
    if (IsFolderRowAtTopLevel (row))
    {
        OpenFolder (row);
        return;
    }

    // A double click on a name only copies it into the field and opens the editor there; saving
    // still takes a separate confirmation.
    if (nameEditor != nullptr && juce::isPositiveAndBelow (row, shownNames.size()))
    {
        nameEditor->setText (shownNames[row], juce::dontSendNotification);
        nameEditor->showEditor();
    }
}

bool Rack_SaveAs::listKeyPressed (Rack_ListBox& list, const juce::KeyPress& key)
{
    if (IsCommandKey (key, 'N', false))
    {
        MakeNewFolder();
        return false;
    }

    // Answering true marks Return as used, so that opening a folder does not also confirm the
    // dialog.
    if (IsPlainKey (key, juce::KeyPress::returnKey) && IsFolderRowAtTopLevel (list.getSelectedRow()))
    {
        OpenFolder (list.getSelectedRow());
        return true;
    }

    return false;
}
