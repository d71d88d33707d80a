/*
 * Builds the snapshots page and keeps its lists, names and buttons in step with the mixer. Changes
 * come from the document's selection, from subscribed mixer paths and from a timer that polls the
 * snapshot list while the page is visible. The lists follow the primed snapshot, or the current
 * one when none is primed, and awaitedSnapshot holds a name that the lists do not contain yet.
 * Clicks branch to one method per operation, and BeginOperation gathers the model and selection
 * for an operation, clearing the model when it must not go ahead.
 */
#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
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

// The caller owns the label and the parent only shows it. Mouse clicks pass through to whatever
// lies beneath.
std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& text, bool bold,
                                        juce::Justification where)
{
    auto label = std::make_unique<juce::Label> (text, text);
    label->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name,
                                   bold ? Rack_LookAndFeel::TextStyle::bold : Rack_LookAndFeel::TextStyle::light));
    label->setJustificationType (where);
    label->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    label->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (*label);
    return label;
}
} // namespace

// The panels come first because the buttons, lists and labels are added to them as children. The
// session listener is registered last, when every control that its callbacks use exists.
Rack_SnapshotsSection::Rack_SnapshotsSection (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    operations = std::make_unique<Rack_SnapshotOperations>();
    operations->setComponentID ("Snapshots Operations");
    addAndMakeVisible (*operations);
    folderPanel = std::make_unique<Rack_Section> (documentToUse);
    folderPanel->setComponentID ("Snapshots Folders");
    addAndMakeVisible (*folderPanel);
    snapshotPanel = std::make_unique<Rack_Section> (documentToUse);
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
        button->font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold);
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
    folderList->textSize = Rack_LookAndFeel::TextSize::header;
    folderPanel->addAndMakeVisible (*folderList);
    snapshotList = std::make_unique<Rack_ListBox> (*this, snapshotNames);
    snapshotList->textSize = Rack_LookAndFeel::TextSize::header;
    snapshotPanel->addAndMakeVisible (*snapshotList);
    folderSeparator = std::make_unique<Rack_ListBoxSeparator>();
    folderPanel->addAndMakeVisible (*folderSeparator);
    snapshotSeparator = std::make_unique<Rack_ListBoxSeparator>();
    snapshotPanel->addAndMakeVisible (*snapshotSeparator);

    currentTitle = makeLabel (*actions, "CURRENT", false, juce::Justification::centred);
    currentName = makeLabel (*actions, "-", true, juce::Justification::centred);
    primedTitle = makeLabel (*actions, "PRIMED", false, juce::Justification::centred);
    primedName = makeLabel (*actions, "-", true, juce::Justification::centred);
    // Has to follow the creation of all four labels, since the column keeps the bare pointers for
    // drawing its frames.
    actions->SetLabels (currentTitle.get(), currentName.get(), primedTitle.get(), primedName.get());

    const auto makeArrow = [&] (Rack_Image image, const juce::String& name)
    {
        auto button = makeButton (*actions, {});
        // The arrows have no text, so they are named here; GetButton finds buttons by name.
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

    focusRow.Add (*folderList);
    focusRow.Add (*snapshotList);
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

    // From here on, weak references to this section read null, so a late callback holding one can
    // tell that the section is going while its members still exist.
    masterReference.clear();
}

Rack_Snapshots* Rack_SnapshotsSection::Model() const
{
    return GetDocument().snapshots;
}

// Dialogs go over the whole content when the document has one, otherwise over this page alone.
juce::Component& Rack_SnapshotsSection::DialogOwner()
{
    if (auto* content = GetDocument().content)
        return *content;

    return *this;
}

// Records the model and the selected names at the moment of the call. The model comes back null
// when the operation must not run: the document has none, a needed selection is missing, or the
// mixer cannot be reached.
Rack_SnapshotsSection::Operation Rack_SnapshotsSection::BeginOperation (const juce::String& title,
                                                                        const juce::String& action, Needs needs)
{
    Operation operation { title, action, Model(), folderList->GetSelectedText(), snapshotList->GetSelectedText() };

    // Any need other than nothing requires a folder, and Needs::snapshot requires a snapshot as
    // well. With a folder chosen but no snapshot, Needs::snapshot ends here silently. Since this
    // comes before the connection check, a missing selection brings up no offline message.
    if ((needs != Needs::nothing && operation.folder.isEmpty())
        || (needs == Needs::snapshot && operation.snapshot.isEmpty()))
        operation.model = nullptr;

    if (operation.model != nullptr && ! operation.model->CanSend())
    {
        Refuse (operation);
        operation.model = nullptr;
    }

    return operation;
}

void Rack_SnapshotsSection::Refuse (const Operation& operation)
{
    // Nothing reaches the mixer, so nothing is shown as done; the info strip shows OFFLINE meanwhile.
    Rack_Question::Ask (DialogOwner(), operation.title,
                        "The mixer needs to be online for you to be able to " + operation.action + ".", { "OK" },
                        nullptr);
}

bool Rack_SnapshotsSection::IsDirty() const
{
    return GetDocument().session != nullptr && GetDocument().session->dirty.Get();
}

// Null when no button has that name. A button added to the page has to be added to this list too,
// or it cannot be found.
Rack_TextButton* Rack_SnapshotsSection::GetButton (const juce::String& text) const
{
    for (auto* button : { saveButton.get(), saveAsButton.get(), newButton.get(), renameButton.get(), deleteButton.get(),
                          moveButton.get(), importButton.get(), exportButton.get(), previousButton.get(),
                          nextButton.get(), recallButton.get() })
        if (button->getName() == text)
            return button;

    return nullptr;
}

// Gives the name half of a path made of folder and name, or an empty string when the path cannot
// be split. Callers use the empty result to tell that there is no snapshot to look for.
juce::String Rack_SnapshotsSection::SnapshotPart (const juce::String& path)
{
    juce::String folder, name;
    return Rack_Utils::SplitFolderAndName (path, folder, name) ? name : juce::String();
}

// With A current and B primed this is B; once the primed name is empty it is A. Empty without a
// model.
juce::String Rack_SnapshotsSection::ShownSnapshot() const
{
    auto* model = Model();

    if (model == nullptr)
        return {};

    const auto primed = model->GetPrimedSnapshot();
    return primed.isNotEmpty() ? primed : model->GetCurrentSnapshot();
}

void Rack_SnapshotsSection::ShowSnapshot (const juce::String& name)
{
    SelectSnapshot (name);

    // A snapshot made a moment ago can be named before the list shows it: it is selected when it arrives.
    const auto part = SnapshotPart (name);
    // The check reads snapshotNames as SelectSnapshot left it, so that call has to come first.
    // Every call replaces the earlier wait: a name that is already listed, or that has no snapshot
    // part, ends it.
    awaitedSnapshot = part.isNotEmpty() && ! snapshotNames.contains (part) ? name : juce::String();
}

// The lists are reloaded before the selection is made, so that it is looked up among the present
// names. Controls and subscriptions are refreshed only when the snapshots page is the one open.
void Rack_SnapshotsSection::selectionChanged()
{
    ReloadLists();
    SelectSnapshot (ShownSnapshot());

    if (GetDocument().selection.GetPage() == Rack_Selection::kPageSnapshots)
    {
        UpdateControls();
        MixerTreeChanged();
    }
}

void Rack_SnapshotsSection::MixerTreeChanged()
{
    // This also runs each time the page is selected, so the old subscriptions are dropped first
    // instead of piling up. The paths are kept because PathChanged compares against them.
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

    // The list shows what a recall loads, whoever chose it (this rack, another client, MIDI): the primed snapshot,
    // else the current one. A primed name cleared elsewhere leaves the folder shown, with no snapshot chosen in it.
    if (path == snapshotPath)
    {
        // A change of the current snapshot does not move the list away from a primed one, since
        // ShownSnapshot prefers the primed name.
        ShowSnapshot (ShownSnapshot());
    }
    else if (path == primedPath)
    {
        // A missing model gives an empty name and is treated like a cleared one.
        if (const auto primed = Model() != nullptr ? Model()->GetPrimedSnapshot() : juce::String(); primed.isNotEmpty())
        {
            ShowSnapshot (primed);
        }
        else if (snapshotList->getSelectedRow() >= 0)
        {
            // The flag is raised just for the deselection and gets its former value back at the
            // end of the block, even on an early exit.
            const juce::ScopedValueSetter<bool> quiet (quietSelection, true);
            snapshotList->deselectAllRows();
        }

        // Repeated because the selection may have changed since the call at the top.
        UpdateControls();
    }
    else if (path == dirtyPath)
    {
        UpdateControls();
    }
}

// No names change with this flag, so a repaint is enough; the buttons are updated by PathChanged
// through dirtyPath.
void Rack_SnapshotsSection::dirtyChanged()
{
    snapshotList->repaint();
}

// Buttons are told apart by address, not by text. One without a branch here does nothing when
// clicked.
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

// Each tick either takes over a changed list or asks for a new one, not both. An answer that
// arrives between two ticks is noticed at the next, and the tick after that asks again if nothing
// else has changed.
void Rack_SnapshotsSection::timerCallback()
{
    auto* model = Model();

    if (model == nullptr)
        return;

    Rack_FileList fresh;
    model->GetSnapshotList (fresh);

    if (! fresh.IsSameAs (fileList))
    {
        // ReloadLists has to bring fileList up to the model's list; if the two stayed different,
        // every tick would reload and no request would be sent.
        ReloadLists();

        if (awaitedSnapshot.isNotEmpty())
        {
            // Tried after each changed list until the name is there. A list that changed for
            // another reason leaves the wait in place.
            SelectSnapshot (awaitedSnapshot);

            if (snapshotNames.contains (SnapshotPart (awaitedSnapshot)))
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

// Polling runs only while the page's own visible flag is set. The checks of the running timer keep
// a repeated call from restarting the 2000 ms interval, and the first poll comes one interval
// after the page appears.
void Rack_SnapshotsSection::visibilityChanged()
{
    if (isVisible() && ! isTimerRunning())
        startTimer (2000);
    else if (! isVisible() && isTimerRunning())
        stopTimer();
}
