#pragma once

#include "ui/prompt/QuestionKeys.h"
#include "ui/prompt/TypedKeysToField.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace FileChooserWindowParts
{
/** The filter and browser the chooser box shows, made before the box that is given them. */
struct Browser
{
    Browser (const juce::File& initial, const juce::String& patterns, int flags);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    /** The extension the patterns give a file typed without it (".vexamix" for "*.vexamix"), or empty. */
    juce::String extension;
};
} // namespace FileChooserWindowParts

/** The program's file chooser: the framework's chooser box with the keys of every question (QuestionKeys), whose
    name field takes what the user types from the moment the box shows (TypedKeysToField).

    A name typed without the patterns' extension names the file with it: Save asks before it replaces that file
    (with warnAboutOverwriting) and answers it, Open opens it. "New Folder" asks for the folder's name in a window
    whose field takes the typing too, makes the folder and shows it, and what is typed next replaces the name in the
    field. Escape cancels wherever the focus is (the modal result 0). The questions it asks show without a loop of their own. Message
    thread only. */
class FileChooserWindow : private FileChooserWindowParts::Browser, public juce::FileChooserDialogBox
{
public:
    /** A chooser with a title, starting at a file or folder, showing the files that match the patterns
        ("*.vexamix"), with FileBrowserComponent flags (warnAboutOverwriting asks before a file is replaced). */
    FileChooserWindow (const juce::String& title, const juce::File& initial, const juce::String& patterns, int flags);
    ~FileChooserWindow() override;

    /** The file taken once the box has ended with the modal result 1 (0 is cancelled). */
    const juce::File& getChosen() const noexcept { return chosen; }

    /** The field the name of the file is typed into. */
    juce::TextEditor* getNameField() const;

    /** The file the typed name stands for: with the extension added where the name lacks it (to open: where
        only the name with it exists). */
    juce::File getChosenFile() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Asks for the name of a new folder in a window of its own and makes it in the folder shown, then shows it. */
    void createFolder();

private:
    void selectionChanged() override;
    /** Takes the chosen file, asking first before it replaces one. */
    void accept();
    void finish (const juce::File& file);
    /** The name field focused with its text all selected, so what is typed next replaces it. */
    void focusNameForTyping();

    bool warnBeforeReplacing;
    juce::Button* okButton = nullptr;
    juce::Button* cancelButton = nullptr;
    juce::Button* newFolderButton = nullptr;
    QuestionKeys keys { *this };
    TypedKeysToField typing;
    juce::File chosen;

    JUCE_DECLARE_NON_COPYABLE (FileChooserWindow)
};
