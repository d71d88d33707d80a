#pragma once

#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListFocusRow.h"
#include "rack/views/widgets/Rack_ListOwner.h"

#include <functional>
#include <optional>

class Rack_ListBoxSeparator;
class Rack_SmallOverview;
class Rack_SnapshotActions;
class Rack_SnapshotOperations;
class Rack_TextButton;

/** The snapshots page: the folder list and the snapshot list of the selected folder with the small overview below
    them, a column of file operations (save, save as, new, rename, delete, move, import and export all) and a
    column that shows the current and primed snapshots, steps through them and recalls.

    The user's selecting a snapshot primes it on the server, selecting a folder clears the primed name, and
    "RECALL" or Return recalls the primed snapshot. The lists show what a recall loads: they follow the primed
    snapshot whoever primes it (another client too), else the current one. The section's own selections (following
    the server's names, reloading the lists) change nothing on the server. Every change goes through the rack's snapshots model, which posts it and
    changes its list at once; while visible the section polls that list every 2000 ms and asks the server for a
    new one while nothing changed. While nothing reaches the mixer, every operation that would change the
    snapshots is refused with a message and changes nothing; one the mixer refuses is said with its reason, and
    what it would have primed or deleted after it is not. Questions and dialogs show over the window's
    content and return at once; an operation goes on in their completions. Message thread only.
*/
class Rack_SnapshotsSection : public Rack_Section,
                              public Rack_Session_Listener,
                              public juce::Button::Listener,
                              public Rack_ListOwner,
                              private juce::Timer
{
public:
    /** The current snapshot that is a cue and is never saved over. */
    static const juce::String cueSnapshot;

    explicit Rack_SnapshotsSection (Rack_Document& document);
    ~Rack_SnapshotsSection() override;

    //==============================================================================
    /** Saves the mixer over the current snapshot ("SAVE", Command+S). */
    void SaveSnapshot();
    /** Saves the mixer under a name chosen in the save-as dialog ("SAVE AS...", Command+Shift+S). */
    void SaveSnapshotAs();
    /** Asks whether to save a modified current snapshot and returns at once; goOn runs once the user goes on
        (after the save when they chose it), at once when there is nothing to ask, and never when they cancel or
        the section goes first. */
    void AskToSaveChanges (std::function<void()> goOn);
    /** Creates an "Untitled" snapshot with the next number of the selected folder and primes it. */
    void NewSnapshot();
    /** Recalls the primed snapshot. */
    void RecallSnapshot();
    void ExportAllSnapshots();
    void ImportAllSnapshots();

    /** "RENAME", "DELETE" and "MOVE": on the list the kind label names, the one that last had the keyboard focus;
        nothing before either list had it. */
    void RenameSelected();
    void DeleteSelected();
    void MoveSelected();
    void RenameFolder();
    void RenameSnapshot();
    void DeleteFolder();
    void DeleteSnapshot();
    void MoveFolder();
    void MoveSnapshot();
    /** Checks a typed name and returns at once; valid hears the name to use: the name itself, or its legal form
        when it differs and the user took it. Nothing runs for a name refused or a question cancelled, nor once
        the section has gone. */
    void CheckSnapshotName (const juce::String& name, std::function<void (const juce::String& name)> valid);

    //==============================================================================
    void ReloadLists();
    void FillFileList();
    /** Selects a folder, or a folder and snapshot ("folder/name"); with an empty name the primed snapshot, or else
        the first folder. Primes nothing: the lists only show the names. */
    void SelectSnapshot (const juce::String& name);
    void ReloadAndSelect (const juce::String& name);
    void UpdateControls();
    void SelectNextSnapshot();
    void SelectPreviousSnapshot();
    bool SelectNextFolder();
    bool SelectPreviousFolder();

    //==============================================================================
    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void dirtyChanged() override;
    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    void listSelectionChanged (Rack_ListBox& list, int lastSelectedRow) override;
    bool GetRowDrawable (Rack_ListBox& list, int row, bool selected, const juce::Drawable*& drawable,
                         int& inset) override;
    bool listKeyPressed (Rack_ListBox& list, const juce::KeyPress& key) override;
    void listRowDoubleClicked (Rack_ListBox&, int) override {}
    /** A tap on the selected snapshot primes it: the row the list shows as chosen is the one a recall loads. */
    void listSelectedRowClickedAgain (Rack_ListBox& list, int row) override;
    bool GetRowColours (Rack_ListBox& list, int row, juce::Colour& background, juce::Colour& colour) override;
    void listFocusGained (Rack_ListBox& list) override;
    bool IsRowItalic (Rack_ListBox& list, int row) override;

    //==============================================================================
    Rack_ListBox& GetSnapshotList() const noexcept { return *snapshotList; }
    /** One poll tick now. */
    void Poll() { timerCallback(); }

private:
    // The operations column at the left and the actions column at the right; the folder and snapshot lists between
    // them, above the small overview in the bottom quarter.
    static constexpr int sideColumnWidth = 192; ///< the operations and the actions columns
    static constexpr int columnEdge = 2;        ///< the side of a column that faces the lists, kept clear
    static constexpr int separatorWidth = 2;    ///< the rule between the two lists, across their boundary
    static constexpr int captionHeight = 30;    ///< "FILE" and the kind label of the operations
    static constexpr int buttonHeight = 60;     ///< a button of either column
    static constexpr int groupGap = 6;          ///< space above the kind label and above the primed title
    static constexpr int bottomMargin = 66;     ///< space below the export button
    static constexpr int nameBoxX = 8;          ///< x of the current and primed titles and names
    static constexpr int nameBoxMargin = 12;    ///< a title or a name is this much narrower than the column less edge
    static constexpr int nameBoxHeight = 45;    ///< height of a title or a name
    static constexpr int currentTitleY = 6;     ///< y of the current title, the first row of the actions

    /** Runs the folder operation on the folder list or the snapshot operation on the snapshot list, whichever is
        the operated list. */
    void OnOperatedList (void (Rack_SnapshotsSection::*onFolder)(), void (Rack_SnapshotsSection::*onSnapshot)());
    /** Asks for a new title of a numbered name, its number kept, and returns at once; named hears the new name.
        Nothing runs when the user cancels or the section has gone, and only a message when the title typed is
        empty or blank. */
    void AskForNewTitle (const juce::String& name, const juce::String& dialogTitle, const juce::String& message,
                         std::function<void (const juce::String& newName)> named);
    void timerCallback() override;
    Rack_Snapshots* Model() const;
    juce::Component& DialogOwner();

    /** An operation that changes the snapshots: the title of its messages, what it does in words ("delete
        snapshots"), and the model and the selected names it acts on. */
    struct Operation
    {
        juce::String title, action;
        Rack_Snapshots* model = nullptr; ///< null when the operation does not go ahead
        juce::String folder, snapshot;   ///< the selected folder and snapshot

        explicit operator bool() const noexcept { return model != nullptr; }
    };

    /** The selection an operation needs before it may go ahead. */
    enum class Needs
    {
        nothing,
        folder,
        snapshot ///< a folder and a snapshot
    };

    /** Starts an operation on the message thread. It does not go ahead without a model or without the selection it
        needs, and, after saying so (Refuse), when the mixer cannot be reached. */
    Operation BeginOperation (const juce::String& title, const juce::String& action, Needs needs = Needs::nothing);
    /** Says under the operation's title that it needs the mixer online. */
    void Refuse (const Operation& operation);
    /** Goes on with an operation once a dialog has answered: takes the model again, false when it has gone. */
    bool Resume (Operation& operation) const;

    // The steps of the operations after their dialogs; each takes the model again first.
    void MakeUntitledSnapshot (const Operation& operation);
    void ExportSnapshots (Operation operation, const juce::String& volume, const juce::String& folder);
    void ImportSnapshots (Operation operation, const juce::String& volume, const juce::String& folder, bool append);
    /** Saves the name into the folder, after asking when a snapshot of that path or number is there. */
    void AskToSaveOver (Operation operation, const Rack_FileList& list, const juce::String& folder,
                        const juce::String& name);
    /** Saves at the path, then deletes the snapshot it replaces (none when empty). */
    void SaveSnapshotAt (Operation operation, const juce::String& path, const juce::String& replacedPath);
    /** Moves the snapshot to the position in the target folder, after asking when that number is taken. */
    void MoveSnapshotTo (Operation operation, const Rack_FileList& list, const juce::String& target,
                         std::optional<int> index, const juce::String& typed);
    void MoveSnapshotAt (Operation operation, const juce::String& newPath, bool shuffle);
    /** Moves the folder to the position, after asking when that number is taken. */
    void MoveFolderTo (Operation operation, const Rack_FileList& list, std::optional<int> index,
                       const juce::String& typed);
    void MoveFolderAt (Operation operation, const juce::String& moved, bool shuffle);

    using Self = juce::WeakReference<Rack_SnapshotsSection>;
    /** True when a position typed in a move dialog is a whole number from 0 to 999; otherwise says so, naming
        what was typed. */
    bool IsIndexInRange (std::optional<int> index, const juce::String& typed);
    bool IsDirty() const;
    /** Selects a row as a user would (the owner hears of it). */
    static void SelectRow (Rack_ListBox& list, int row);
    /** What hears of the mixer's answer to an operation: done runs (while the section lives) when the mixer did
        it; otherwise the page shows the names as the mixer has them and says, under the operation's title, the
        failure with the mixer's reason. */
    Rack_Snapshots::Answer WhenAnswered (const Operation& operation, const juce::String& failure,
                                         std::function<void (Rack_SnapshotsSection&)> done);
    /** Primes a snapshot the mixer has just saved or renamed, and selects it. */
    void PrimeAndShow (const juce::String& path);
    /** Saves the mixer over the current snapshot; saved runs once the mixer has written it. */
    void SaveCurrentSnapshot (std::function<void()> saved);
    /** Asks for a new title of the selected folder or snapshot and renames it. */
    void Rename (Operation operation, bool folder);
    /** The snapshot the lists show as chosen, the one a recall loads: the primed snapshot, else the current one. */
    juce::String ShownSnapshot() const;
    /** Selects a snapshot, or selects it once the list shows it. */
    void ShowSnapshot (const juce::String& name);
    /** The snapshot part of "folder/snapshot"; empty for any other name. */
    static juce::String SnapshotPart (const juce::String& path);

    Rack_FileList fileList;
    juce::StringArray folderNames, snapshotNames;
    juce::String awaitedSnapshot; // the current snapshot, named by the server before its list showed it
    juce::String snapshotPath, primedPath, dirtyPath;
    bool quietSelection = false; ///< set while the section selects rows itself
    /** The list the kind label names and the operations act on: the one that last had the keyboard focus. It
        stays when the focus goes elsewhere (a dialog, the window system), so label and operation always agree. */
    Rack_ListBox* operatedList = nullptr;
    Rack_ListFocusRow focusRow; ///< folders, then snapshots

    // The children, after the names the lists show; each goes before the column or panel that holds it.
    std::unique_ptr<Rack_SnapshotOperations> operations;
    std::unique_ptr<Rack_Section> folderPanel, snapshotPanel;
    std::unique_ptr<Rack_SnapshotActions> actions;
    std::unique_ptr<Rack_SmallOverview> smallOverview;

    std::unique_ptr<juce::Label> fileLabel, kindLabel;
    std::unique_ptr<Rack_TextButton> saveButton, saveAsButton, newButton, renameButton, deleteButton, moveButton,
        importButton, exportButton;
    std::unique_ptr<Rack_ListBox> folderList, snapshotList;
    std::unique_ptr<Rack_ListBoxSeparator> folderSeparator, snapshotSeparator;
    std::unique_ptr<juce::Label> currentTitle, currentName, primedTitle, primedName;
    std::unique_ptr<Rack_TextButton> previousButton, nextButton, recallButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Rack_SnapshotsSection)
    JUCE_DECLARE_NON_COPYABLE (Rack_SnapshotsSection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ListBox& GetFolderList() const noexcept { return *folderList; }
    const juce::StringArray& GetFolderNames() const noexcept { return folderNames; }
    const juce::StringArray& GetSnapshotNames() const noexcept { return snapshotNames; }
    /** The button of an operation or action by its text ("SAVE", "RECALL", ...); the arrows are "previous" and
        "next". */
    Rack_TextButton* GetButton (const juce::String& text) const;
    juce::Label& GetKindLabel() const noexcept { return *kindLabel; }
    juce::Label& GetCurrentNameLabel() const noexcept { return *currentName; }
    juce::Label& GetPrimedNameLabel() const noexcept { return *primedName; }
    Rack_SmallOverview& GetSmallOverview() const noexcept { return *smallOverview; }
    /** Whether the poll timer runs. */
    bool IsPolling() const { return isTimerRunning(); }
};
