#pragma once

#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListOwner.h"

#include <functional>
#include <memory>

class Rack_FolderList;

/** The rack's modal save-as dialog: a name, a folder of a folder list (chooser and list of the names in it) and
    "NEW FOLDER", "CANCEL" and "SAVE". In numbered mode names get the next free number of their folder and new
    folders the next folder number; in folders-only mode the top level is not offered in the chooser.

    A name must be a plain path component (not empty, "." or "..", no "/" or backslash) before "SAVE" ends the
    dialog; otherwise the user is told and the dialog stays open. Derived dialogs change its texts and parts
    through the virtual operations and call Relayout. */
class Rack_SaveAs : public Rack_DialogWindow, public juce::ComboBox::Listener, public Rack_ListOwner
{
public:
    static constexpr int kTopLevelItemId = 50;     ///< chooser id of the top level
    static constexpr int kFirstFolderItemId = 100; ///< chooser id of folder entry 0

    /** A dialog over the owner for the folder list (not owned), opened at a folder (-1 for the top level). */
    Rack_SaveAs (juce::Component& owner, const juce::String& title, Rack_FolderList& folders, int folderToOpen,
                 bool numbered, bool foldersOnly);
    ~Rack_SaveAs() override;

    /** Asks over the asking dialog's owner for a new folder's name and returns at once. Once a name is confirmed,
        adds the folder to the list (numbered in numbered mode) and the completion hears its index when it was
        added and found. A name that is no plain path component is refused with a message. Nothing happens when
        the asking dialog has ended meanwhile: the list is its caller's and may be gone. */
    static void AskNewFolder (Rack_DialogWindow& asking, Rack_FolderList& folders, bool numbered,
                              std::function<void (int index)> added);

    /** Fills a folder chooser: the top level (unless folders-only, when it has a name) and a separator before
        the folders, then every folder entry; selects the current folder without notification. */
    static void FillFolderChooser (juce::ComboBox& chooser, const Rack_FolderList& folders, bool foldersOnly,
                                   int currentFolder);

    /** Shows a folder's names (-1: the top level). */
    void OpenFolder (int folder);
    /** Fills the folder chooser again. */
    void FillFolders();
    /** Fills the chooser and the names of the current folder again. */
    virtual void RefreshLists();

    /** The name as typed (an open editor's contents included); in numbered mode a name without a number gets the
        next free number of the current folder in front. */
    juce::String GetFileName();
    /** The current folder's name; empty at the top level. */
    juce::String GetFolder() const;
    /** The selected row's name; empty when none. */
    juce::String GetSelectedName() const;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    Rack_DialogLabel* GetField() const override { return nameEditor.get(); }

    bool GetRowDrawable (Rack_ListBox&, int row, bool selected, const juce::Drawable*& drawable, int& inset) override;
    void listRowDoubleClicked (Rack_ListBox&, int row) override;
    bool listKeyPressed (Rack_ListBox&, const juce::KeyPress& key) override;

protected:
    /** Lays out the title and the name row; answers the y below them. */
    virtual int LayoutNameRow();
    virtual bool ShowsNewFolderButton() { return true; }
    virtual bool HasNameRow() { return true; }
    virtual juce::String GetFolderLabelText() { return "FOLDER"; }
    virtual juce::String GetNameLabelText() { return "SAVE AS"; }
    virtual juce::String GetOkButtonText() { return "SAVE"; }
    /** Without a name row: what the dialog says when OK is pressed while the list holds nothing to choose. */
    virtual juce::String GetNothingListedText() { return "There is nothing here to choose."; }

    void LayoutPanel() override;

    Rack_FolderList& folders;

private:
    // The name row (when there is one) and the folder row, centred on their fields; the list of names under them.
    static constexpr int fieldWidth = 450;      ///< width of the name field and of the folder chooser
    static constexpr int listX = 120;           ///< x of the list of names
    static constexpr int listWidth = 600;       ///< width of the list of names
    static constexpr int listBottomSpace = 100; ///< space under the list, for the buttons

    bool IsFolderRowAtTopLevel (int row) const;
    void MakeNewFolder();
    /** Ends the run with 1 once the name is a plain path component, or without a name row once a row is
        selected; otherwise tells the user what is missing (a selection, or anything listed to select). */
    void Confirm() override;

    int currentFolder = -2;
    juce::String name { "Untitled" };
    const bool numbered, foldersOnly;
    juce::StringArray shownNames;
    std::unique_ptr<juce::Label> nameLabel, folderLabel;
    std::unique_ptr<Rack_DialogLabel> nameEditor;
    Rack_ComboBox folderChooser;
    Rack_ListBox nameList { *this, shownNames };
    std::unique_ptr<Rack_TextButton> newFolderButton, cancelButton, saveButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_SaveAs)

public:
    /** Lets tests reach the parts they check; only tests define it. */
    struct TestAccess;
};
