#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/snapshots/Rack_PortSnapshots.h"
#include "rack/views/snapshots/Rack_SmallOverview.h"
#include "rack/views/snapshots/Rack_SnapshotActions.h"
#include "rack/views/snapshots/Rack_SnapshotOperations.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_ListBoxSeparator.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

const juce::String Rack_SnapshotsSection::cueSnapshot ("[ HORMER CUE ]");

namespace
{
constexpr int snapshotFoldersFocus = 6;
constexpr int snapshotFilesFocus = 7;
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

/** The title of a name: the text after its number, the whole name without " - ", empty after a text that is no
    number. */
juce::String titleOf (const juce::String& name)
{
    juce::String number, title;
    Rack_Utils::SplitNumberedName (name, number, title, false);
    return title;
}

/** The snapshot part of "folder/snapshot"; empty for any other name. */
juce::String snapshotPart (const juce::String& path)
{
    juce::String folder, name;
    return Rack_Utils::SplitFolderAndName (path, folder, name) ? name : juce::String();
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& text, bool bold,
                                        juce::Justification where)
{
    auto label = std::make_unique<juce::Label> (text, text);
    label->setFont (Rack_LookAndFeel::GetFont (3, bold ? 1 : 0));
    label->setJustificationType (where);
    label->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (47));
    label->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (*label);
    return label;
}
} // namespace

Rack_SnapshotsSection::Rack_SnapshotsSection (Rack_Document& documentToUse)
    : Rack_Section (documentToUse, {})
{
    JUCE_ASSERT_MESSAGE_THREAD

    operations = std::make_unique<Rack_SnapshotOperations>();
    operations->setComponentID ("Snapshots Operations");
    addAndMakeVisible (*operations);
    folderPanel = std::make_unique<Rack_Section> (documentToUse, juce::String());
    folderPanel->setComponentID ("Snapshots Folders");
    addAndMakeVisible (*folderPanel);
    snapshotPanel = std::make_unique<Rack_Section> (documentToUse, juce::String());
    snapshotPanel->setComponentID ("Snapshots Files");
    addAndMakeVisible (*snapshotPanel);
    actions = std::make_unique<Rack_SnapshotActions>();
    actions->setComponentID ("Snapshots Actions");
    addAndMakeVisible (*actions);
    smallOverview = std::make_unique<Rack_SmallOverview> (documentToUse);
    smallOverview->setComponentID ("Snapshots Overview");
    addAndMakeVisible (*smallOverview);

    const auto makeButton = [this] (juce::Component& parent, const juce::String& text)
    {
        auto button = std::make_unique<Rack_TextButton> (text);
        button->font = Rack_LookAndFeel::GetFont (3, 1);
        button->inset = 6;
        button->setWantsKeyboardFocus (false);
        // A tap on a button leaves the keyboard focus where it is, so it never moves to the folder list.
        button->setMouseClickGrabsKeyboardFocus (false);
        button->addListener (this);
        parent.addAndMakeVisible (*button);
        return button;
    };

    fileLabel = makeLabel (*operations, "FILE", true, juce::Justification::centredBottom);
    saveButton = makeButton (*operations, "SAVE");
    saveAsButton = makeButton (*operations, "SAVE AS...");
    newButton = makeButton (*operations, "NEW");
    kindLabel = makeLabel (*operations, {}, true, juce::Justification::centredBottom);
    renameButton = makeButton (*operations, "RENAME");
    deleteButton = makeButton (*operations, "DELETE");
    moveButton = makeButton (*operations, "MOVE");
    importButton = makeButton (*operations, "IMPORT ALL");
    exportButton = makeButton (*operations, "EXPORT ALL");

    folderList = std::make_unique<Rack_ListBox> (*this, folderNames);
    folderList->fontSizeIndex = 7;
    folderPanel->addAndMakeVisible (*folderList);
    snapshotList = std::make_unique<Rack_ListBox> (*this, snapshotNames);
    snapshotList->fontSizeIndex = 7;
    snapshotPanel->addAndMakeVisible (*snapshotList);
    folderSeparator = std::make_unique<Rack_ListBoxSeparator>();
    folderPanel->addAndMakeVisible (*folderSeparator);
    snapshotSeparator = std::make_unique<Rack_ListBoxSeparator>();
    snapshotPanel->addAndMakeVisible (*snapshotSeparator);

    currentTitle = makeLabel (*actions, "CURRENT", false, juce::Justification::centred);
    currentName = makeLabel (*actions, "-", true, juce::Justification::centred);
    primedTitle = makeLabel (*actions, "PRIMED", false, juce::Justification::centred);
    primedName = makeLabel (*actions, "-", true, juce::Justification::centred);
    actions->SetLabels (currentTitle.get(), currentName.get(), primedTitle.get(), primedName.get());

    const auto makeArrow = [&] (Rack_Image image, const juce::String& name)
    {
        auto button = makeButton (*actions, {});
        button->setName (name);
        button->onIcon = button->offIcon = Rack_Images::GetDrawable (image);
        button->iconInset = 12;
        return button;
    };

    previousButton = makeArrow (Rack_Image_Previous, "previous");
    nextButton = makeArrow (Rack_Image_Next, "next");
    recallButton = makeButton (*actions, "RECALL");
    recallButton->frameNormal = 12;
    recallButton->frameOn = 19;
    recallButton->edgeMode = 2;

    Rack_KeyboardFocus::Register (snapshotFoldersFocus, folderList.get());
    Rack_KeyboardFocus::Register (snapshotFilesFocus, snapshotList.get());

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_SnapshotsSection::~Rack_SnapshotsSection()
{
    stopTimer();

    // A list that goes with the focus passes it to the other, which tells this section: the focus leaves the page
    // before its members go.
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    if (GetDocument().session != nullptr)
        GetDocument().session->RemoveListener (static_cast<Rack_Session_Listener*> (this));

    masterReference.clear();
}

Rack_Snapshots* Rack_SnapshotsSection::Model() const
{
    return GetDocument().snapshots;
}

juce::Component& Rack_SnapshotsSection::DialogOwner()
{
    if (auto* content = GetDocument().content)
        return *content;

    return *this;
}

bool Rack_SnapshotsSection::Refuse (const juce::String& title, const juce::String& action)
{
    // Nothing reaches the mixer, so nothing is shown as done; the info strip shows OFFLINE meanwhile.
    Rack_Question::Ask (DialogOwner(), title, "The mixer needs to be online for you to be able to " + action + ".",
                        { "OK" });
    return false;
}

bool Rack_SnapshotsSection::CanReachMixer (const juce::String& title, const juce::String& action)
{
    if (Model() != nullptr && Model()->CanSend())
        return true;

    return Refuse (title, action);
}

bool Rack_SnapshotsSection::IsDirty() const
{
    return GetDocument().session != nullptr && GetDocument().session->dirty.Get();
}

Rack_TextButton* Rack_SnapshotsSection::GetButton (const juce::String& text) const
{
    for (auto* button : { saveButton.get(), saveAsButton.get(), newButton.get(), renameButton.get(), deleteButton.get(),
                          moveButton.get(), importButton.get(), exportButton.get(), previousButton.get(),
                          nextButton.get(), recallButton.get() })
        if (button->getName() == text)
            return button;

    return nullptr;
}

//==============================================================================
void Rack_SnapshotsSection::SelectRow (Rack_ListBox& list, int row)
{
    list.selectRow (row);
}

void Rack_SnapshotsSection::SelectQuietly (Rack_ListBox& list, int row)
{
    const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
    list.selectRow (row);
}

void Rack_SnapshotsSection::ReloadLists()
{
    JUCE_ASSERT_MESSAGE_THREAD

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
    JUCE_ASSERT_MESSAGE_THREAD

    snapshotNames.clear();
    const auto folder = folderList->GetSelectedText();
    int index = -1;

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
    JUCE_ASSERT_MESSAGE_THREAD

    if (name.isNotEmpty())
    {
        const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
        juce::String folder, snapshot;

        if (Rack_Utils::SplitFolderAndName (name, folder, snapshot))
        {
            if (const int row = folderNames.indexOf (folder); row >= 0)
                folderList->selectRow (row);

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
    JUCE_ASSERT_MESSAGE_THREAD

    ReloadLists();
    SelectSnapshot (name);
    UpdateControls();
    MixerTreeChanged();
}

void Rack_SnapshotsSection::listSelectionChanged (Rack_ListBox& list, int)
{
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
        const int folder = folderList->getSelectedRow(), row = snapshotList->getSelectedRow();

        if (juce::isPositiveAndBelow (folder, folderNames.size())
            && juce::isPositiveAndBelow (row, snapshotNames.size()))
            if (auto* model = Model())
                model->PrimeSnapshot (folderNames[folder] + "/" + snapshotNames[row]);
    }

    UpdateControls();
}

void Rack_SnapshotsSection::UpdateControls()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* model = Model();
    const auto current = model != nullptr ? model->GetCurrentSnapshot() : juce::String();
    const auto primed = model != nullptr ? model->GetPrimedSnapshot() : juce::String();
    if (folderList->hasKeyboardFocus (true))
        operatedList = folderList.get();
    else if (snapshotList->hasKeyboardFocus (true))
        operatedList = snapshotList.get();

    if (operatedList != nullptr)
        kindLabel->setText (operatedList == folderList.get() ? "FOLDER" : "SNAPSHOT", juce::dontSendNotification);

    const bool itemSelected = operatedList != nullptr && operatedList->getSelectedRow() >= 0;

    saveButton->setEnabled (current.isNotEmpty() && current != cueSnapshot);
    renameButton->setEnabled (itemSelected);
    deleteButton->setEnabled (itemSelected);
    moveButton->setEnabled (itemSelected);
    exportButton->setEnabled (! folderNames.isEmpty());

    auto font = currentName->getFont();

    if (const auto part = snapshotPart (current); part.isNotEmpty())
    {
        font.setStyleFlags (IsDirty() ? juce::Font::bold | juce::Font::italic : juce::Font::bold);
        currentName->setFont (font);
        currentName->setText (part, juce::dontSendNotification);
    }
    else
    {
        font.setStyleFlags (juce::Font::bold);
        currentName->setFont (font);
        currentName->setText (current == cueSnapshot ? cueSnapshot : juce::String ("-"), juce::dontSendNotification);
    }

    currentName->repaint();
    const auto primedPart = snapshotPart (primed);
    primedName->setText (primedPart.isNotEmpty() ? primedPart : juce::String ("-"), juce::dontSendNotification);
}

//==============================================================================
void Rack_SnapshotsSection::SelectNextSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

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
    JUCE_ASSERT_MESSAGE_THREAD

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

    SelectPreviousFolder();
}

bool Rack_SnapshotsSection::SelectNextFolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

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
    JUCE_ASSERT_MESSAGE_THREAD

    for (int folder = folderList->getSelectedRow() - 1; folder >= 0; --folder)
    {
        SelectRow (*folderList, folder);

        if (! snapshotNames.isEmpty())
        {
            SelectRow (*snapshotList, snapshotNames.size() - 1);
            return true;
        }
    }

    return false;
}

//==============================================================================
void Rack_SnapshotsSection::SaveSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto current = model != nullptr ? model->GetCurrentSnapshot() : juce::String();

    if (current.isEmpty() || current == cueSnapshot)
        return;

    if (! model->SaveSnapshot (current))
    {
        Refuse ("Save Snapshot", "save the snapshot");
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
    const auto part = snapshotPart (current);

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
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();

    if (model == nullptr || ! CanReachMixer ("New Snapshot", "make a snapshot") || ! AskToSaveChanges())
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

    if (! model->CreateSnapshot (path))
    {
        Refuse ("New Snapshot", "make a snapshot");
        return;
    }

    model->PrimeSnapshot (path);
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
                            { "OK" });
        return;
    }

    if (! CanReachMixer ("Recall Snapshot", "recall a snapshot") || ! AskToSaveChanges())
        return;

    if (! model->RecallSnapshot (model->GetPrimedSnapshot()))
    {
        Refuse ("Recall Snapshot", "recall a snapshot");
        return;
    }

    SelectSnapshot (model->GetCurrentSnapshot());
    UpdateControls();
    snapshotList->repaint();
}

//==============================================================================
void Rack_SnapshotsSection::ExportAllSnapshots()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();

    if (model == nullptr || ! CanReachMixer ("Export Snapshots", "export the snapshots"))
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

    if (! model->ExportSnapshots (volume, folder,
                                  [self, volume, folder] (bool done)
                                  {
                                      if (self != nullptr)
                                          self->ShowExportResult (done, volume, folder);
                                  }))
        Refuse ("Export Snapshots", "export the snapshots");
}

void Rack_SnapshotsSection::ShowExportResult (bool done, const juce::String& volume, const juce::String& folder)
{
    if (done)
        return;

    // The server keeps the earlier set of that name whole when an export fails; the user must hear of it.
    Rack_Question::Ask (DialogOwner(), "EXPORT ALL SNAPSHOTS",
                        "The export of the snapshots to " + quoted (folder) + " on " + quoted (volume)
                            + " failed.  An earlier set of that name is kept as it was.",
                        { "OK" });
}

void Rack_SnapshotsSection::ImportAllSnapshots()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();

    if (model == nullptr || ! CanReachMixer ("Import Snapshots", "import snapshots"))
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

    if (! model->ImportSnapshots (volume, folder, append))
    {
        Refuse ("Import Snapshots", "import snapshots");
        return;
    }

    timerCallback();
}

//==============================================================================
void Rack_SnapshotsSection::RenameSelected()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (operatedList == folderList.get())
        RenameFolder();
    else if (operatedList == snapshotList.get())
        RenameSnapshot();
}

void Rack_SnapshotsSection::DeleteSelected()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (operatedList == folderList.get())
        DeleteFolder();
    else if (operatedList == snapshotList.get())
        DeleteSnapshot();
}

void Rack_SnapshotsSection::MoveSelected()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (operatedList == folderList.get())
        MoveFolder();
    else if (operatedList == snapshotList.get())
        MoveSnapshot();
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
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();

    if (model == nullptr || ! CanReachMixer ("Save Snapshot As", "save a snapshot"))
        return;

    Rack_FileList list;
    model->GetSnapshotList (list);
    int start = -1;

    if (const auto selected = folderList->GetSelectedText(); selected.isNotEmpty())
        if (int index = -1; list.FindEntry (selected, index) && list.IsFolder (index))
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
        Refuse ("Save Snapshot As", "save a snapshot");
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
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || ! CanReachMixer ("Delete Snapshot Folder", "delete snapshots"))
        return;

    if (Rack_Question::Ask (DialogOwner(), "Delete Snapshot Folder",
                            "Are you sure you want to delete the " + quoted (titleOf (folder)) + " folder?")
        != 1)
        return;

    if (! model->DeleteFolder (folder))
    {
        Refuse ("Delete Snapshot Folder", "delete snapshots");
        return;
    }

    selectionChanged();
}

void Rack_SnapshotsSection::DeleteSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();
    const auto snapshot = snapshotList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || snapshot.isEmpty()
        || ! CanReachMixer ("Delete Snapshot", "delete snapshots"))
        return;

    if (Rack_Question::Ask (DialogOwner(), "Delete Snapshot",
                            "Are you sure you want to delete the " + quoted (titleOf (snapshot)) + " snapshot?")
        != 1)
        return;

    if (! model->DeleteSnapshot (folder + "/" + snapshot))
    {
        Refuse ("Delete Snapshot", "delete snapshots");
        return;
    }

    selectionChanged();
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

    newName = number + typed;
    return true;
}

void Rack_SnapshotsSection::RenameFolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || ! CanReachMixer ("Rename Snapshot Folder", "rename snapshots"))
        return;

    juce::String newName;

    if (! AskForNewTitle (folder, "RENAME SNAPSHOT FOLDER", "Renaming folder ", newName))
        return;

    if (! IsValidSnapshotName (newName) || newName == folder)
        return;

    if (! model->MoveFolder (folder, newName, false))
    {
        Refuse ("Rename Snapshot Folder", "rename snapshots");
        return;
    }

    ReloadLists();
}

void Rack_SnapshotsSection::RenameSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();
    const auto snapshot = snapshotList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || snapshot.isEmpty()
        || ! CanReachMixer ("Rename Snapshot", "rename snapshots"))
        return;

    juce::String newName;

    if (! AskForNewTitle (snapshot, "RENAME SNAPSHOT", "Renaming snapshot ", newName))
        return;

    if (! IsValidSnapshotName (newName))
        return;

    const auto oldPath = folder + "/" + snapshot, newPath = folder + "/" + newName;

    if (oldPath == newPath)
        return;

    if (! model->MoveSnapshot (oldPath, newPath, false))
    {
        Refuse ("Rename Snapshot", "rename snapshots");
        return;
    }

    model->PrimeSnapshot (newPath);
    ReloadAndSelect (newPath);
}

void Rack_SnapshotsSection::MoveSnapshot()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();
    const auto snapshot = snapshotList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || snapshot.isEmpty()
        || ! CanReachMixer ("Move Snapshot", "move snapshots"))
        return;

    Rack_FileList list;
    model->GetSnapshotList (list);
    int current = -1;
    list.FindEntry (folder, current);
    juce::String target;
    int n = 0;
    {
        // Snapshots live in folders: the top level is not offered as a target.
        Rack_FileListFolders folders (list, {});
        Rack_Move dialog (DialogOwner(), "MOVE SNAPSHOT", folders, current, snapshot, true, false);

        if (dialog.RunModal() != 1)
            return;

        target = dialog.GetFolder();
        n = dialog.GetIndex();
    }

    if (n < 0 || n > maxNumber)
    {
        Rack_Question::Ask (DialogOwner(), "Index Range",
                            "The index entry of " + juce::String (n) + " must be in the range between 0 and 999.",
                            { "OK" });
        return;
    }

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
        Refuse ("Move Snapshot", "move snapshots");
        return;
    }

    ReloadAndSelect (newPath);
    model->PrimeSnapshot (newPath);
}

void Rack_SnapshotsSection::MoveFolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = Model();
    const auto folder = folderList->GetSelectedText();

    if (model == nullptr || folder.isEmpty() || ! CanReachMixer ("Move Snapshot Folder", "move snapshots"))
        return;

    Rack_FileList list;
    model->GetSnapshotList (list);
    int n = 0;
    {
        Rack_FileListFolders folders (list, "Snapshots");
        Rack_Move dialog (DialogOwner(), "MOVE SNAPSHOT FOLDER", folders, folderList->getSelectedRow(), folder, true,
                          true);

        if (dialog.RunModal() != 1)
            return;

        n = dialog.GetIndex();
    }

    if (n < 0 || n > maxNumber)
    {
        Rack_Question::Ask (DialogOwner(), "Index Range",
                            "The index entry of " + juce::String (n) + " must be in the range between 0 and 999.",
                            { "OK" });
        return;
    }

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
        Refuse ("Move Snapshot Folder", "move snapshots");
        return;
    }

    ReloadAndSelect (folder);
}

//==============================================================================
void Rack_SnapshotsSection::selectionChanged()
{
    ReloadLists();
    SelectSnapshot (Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String());

    if (GetDocument().selection.GetPage() == Rack_Selection::kPageSnapshots)
    {
        UpdateControls();
        MixerTreeChanged();
    }
}

void Rack_SnapshotsSection::MixerTreeChanged()
{
    UnsubscribeAll();
    const auto& paths = GetMixerPaths();
    snapshotPath = paths.GetRootValuePath (kPropSnapshot);
    primedPath = paths.GetRootValuePath (kPropPrimedSnapshot);
    dirtyPath = paths.GetRootValuePath (kPropDirty);
    Subscribe (snapshotPath);
    Subscribe (primedPath);
    Subscribe (dirtyPath);
}

void Rack_SnapshotsSection::PathChanged (const juce::String& path, const juce::var&)
{
    UpdateControls();

    if (path == snapshotPath)
    {
        if (auto* model = Model())
        {
            const auto current = model->GetCurrentSnapshot();
            SelectSnapshot (current);

            // A snapshot made a moment ago can be named before the list shows it: it is selected when it arrives.
            const auto part = snapshotPart (current);
            awaitedSnapshot = part.isNotEmpty() && ! snapshotNames.contains (part) ? current : juce::String();
        }
    }
    else if (path == primedPath || path == dirtyPath)
    {
        UpdateControls();
    }
}

void Rack_SnapshotsSection::dirtyChanged()
{
    snapshotList->repaint();
}

void Rack_SnapshotsSection::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
        SaveSnapshot();
    else if (button == saveAsButton.get())
        SaveSnapshotAs();
    else if (button == newButton.get())
        NewSnapshot();
    else if (button == renameButton.get())
        RenameSelected();
    else if (button == deleteButton.get())
        DeleteSelected();
    else if (button == moveButton.get())
        MoveSelected();
    else if (button == nextButton.get())
        SelectNextSnapshot();
    else if (button == previousButton.get())
        SelectPreviousSnapshot();
    else if (button == recallButton.get())
        RecallSnapshot();
    else if (button == importButton.get())
        ImportAllSnapshots();
    else if (button == exportButton.get())
        ExportAllSnapshots();
}

void Rack_SnapshotsSection::timerCallback()
{
    auto* model = Model();

    if (model == nullptr)
        return;

    Rack_FileList fresh;
    model->GetSnapshotList (fresh);

    if (! fresh.IsSameAs (fileList))
    {
        ReloadLists();

        if (awaitedSnapshot.isNotEmpty())
        {
            SelectSnapshot (awaitedSnapshot);

            if (snapshotNames.contains (snapshotPart (awaitedSnapshot)))
                awaitedSnapshot.clear();
        }

        UpdateControls();
        repaint();
    }
    else
    {
        GetDocument().client->RequestSnapshotList();
    }
}

void Rack_SnapshotsSection::visibilityChanged()
{
    if (isVisible() && ! isTimerRunning())
        startTimer (2000);
    else if (! isVisible() && isTimerRunning())
        stopTimer();
}

//==============================================================================
bool Rack_SnapshotsSection::GetRowDrawable (Rack_ListBox& list, int, bool, const juce::Drawable*& drawable, int& inset)
{
    const bool folder = &list == folderList.get();
    drawable = Rack_Images::GetDrawable (folder ? Rack_Image_Folder : Rack_Image_ListItem);
    inset = folder ? 6 : 12;
    return true;
}

bool Rack_SnapshotsSection::GetRowColours (Rack_ListBox& list, int row, juce::Colour& background, juce::Colour& colour)
{
    int backgroundIndex = -1;

    if (&list == snapshotList.get())
    {
        const auto current = Model() != nullptr ? Model()->GetCurrentSnapshot() : juce::String();
        const auto path = folderList->GetSelectedText() + "/" + snapshotNames[row];

        if (juce::isPositiveAndBelow (row, snapshotNames.size()) && path == current)
            backgroundIndex = 27;
        else if (row == snapshotList->getSelectedRow())
            backgroundIndex = 28;
    }
    else if (&list == folderList.get() && row == folderList->getSelectedRow())
    {
        backgroundIndex = 28;
    }

    if (backgroundIndex < 0)
        return false;

    background = Rack_LookAndFeel::GetColour (backgroundIndex);
    colour = Rack_LookAndFeel::GetColour (47);
    return true;
}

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
    const int code = key.getKeyCode();

    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (code == juce::KeyPress::returnKey)
    {
        RecallSnapshot();
        return true;
    }

    if (&list == folderList.get())
    {
        if (code == juce::KeyPress::rightKey)
        {
            snapshotList->grabKeyboardFocus();
            return true;
        }

        if (code == juce::KeyPress::upKey && folderList->getSelectedRow() == 0)
        {
            Rack_CommandManager::InvokeCommand (GetDocument().commandManager, kRackCommandChannelSelectFocus, true);
            return true;
        }

        return false;
    }

    if (code == juce::KeyPress::leftKey)
    {
        folderList->grabKeyboardFocus();
        return true;
    }

    if (code == juce::KeyPress::upKey && snapshotList->getSelectedRow() == 0)
        return SelectPreviousFolder();

    if (code == juce::KeyPress::downKey && snapshotList->getSelectedRow() == snapshotNames.size() - 1)
        return SelectNextFolder();

    return false;
}

//==============================================================================
void Rack_SnapshotsSection::resized()
{
    const int W = getWidth(), H = getHeight();
    const int c = (W - 2 * sideColumnWidth) / 2, q = H / 4;

    operations->setBounds (0, 0, sideColumnWidth, H);
    folderPanel->setBounds (sideColumnWidth, 0, c, H - q);
    snapshotPanel->setBounds (sideColumnWidth + c, 0, c, H - q);
    smallOverview->setBounds (sideColumnWidth, H - q, 2 * c, q);
    actions->setBounds (W - sideColumnWidth, 0, sideColumnWidth, H);

    const int d = operations->getWidth() - columnEdge;
    fileLabel->setBounds (0, 0, d, captionHeight);
    saveButton->setBounds (0, captionHeight, d, buttonHeight);
    saveAsButton->setBounds (0, captionHeight + buttonHeight, d, buttonHeight);
    newButton->setBounds (0, captionHeight + 2 * buttonHeight, d, buttonHeight);
    const int kindY = captionHeight + 3 * buttonHeight + groupGap;
    kindLabel->setBounds (0, kindY, d, captionHeight);
    renameButton->setBounds (0, kindY + captionHeight, d, buttonHeight);
    deleteButton->setBounds (0, kindY + captionHeight + buttonHeight, d, buttonHeight);
    moveButton->setBounds (0, kindY + captionHeight + 2 * buttonHeight, d, buttonHeight);
    const int e = H - bottomMargin;
    importButton->setBounds (0, e - buttonHeight, d, buttonHeight);
    exportButton->setBounds (0, e, d, buttonHeight);

    // Each list gives half the separator's width to the rule between them.
    const int pw = folderPanel->getWidth(), ph = folderPanel->getHeight(), half = separatorWidth / 2;
    folderList->setBounds (0, 0, pw - half, ph);
    folderSeparator->setBounds (pw - half, 0, separatorWidth, ph);
    snapshotList->setBounds (half, 0, snapshotPanel->getWidth() - half, snapshotPanel->getHeight());
    snapshotSeparator->setBounds (-half, 0, separatorWidth, snapshotPanel->getHeight());

    const int f = actions->getWidth() - columnEdge, g = f - nameBoxMargin;
    const int primedTitleY = currentTitleY + 2 * nameBoxHeight + groupGap;
    currentTitle->setBounds (nameBoxX, currentTitleY, g, nameBoxHeight);
    currentName->setBounds (nameBoxX, currentTitleY + nameBoxHeight, g, nameBoxHeight);
    primedTitle->setBounds (nameBoxX, primedTitleY, g, nameBoxHeight);
    primedName->setBounds (nameBoxX, primedTitleY + nameBoxHeight, g, nameBoxHeight);
    previousButton->setBounds (columnEdge, primedTitleY + 2 * nameBoxHeight, f, buttonHeight);
    nextButton->setBounds (columnEdge, primedTitleY + 2 * nameBoxHeight + buttonHeight, f, buttonHeight);
    recallButton->setBounds (columnEdge, H - buttonHeight, f, buttonHeight);
}

void Rack_SnapshotsSection::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (54));
    const int x = actions->getX();
    Rack_LookAndFeel::DrawFrameImage (g, 21, x + currentTitle->getX(), currentTitle->getY(), currentTitle->getWidth(),
                                      currentName->getBottom() - currentTitle->getY());
    Rack_LookAndFeel::DrawFrameImage (g, 19, x + primedTitle->getX(), primedTitle->getY(), primedTitle->getWidth(),
                                      primedName->getBottom() - primedTitle->getY());
}
