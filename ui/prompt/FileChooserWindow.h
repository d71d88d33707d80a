#pragma once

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
};
} // namespace FileChooserWindowParts

/** The program's file chooser: the framework's chooser box whose name field takes what the user types from the
    moment the box shows (TypedKeysToField), and whose "New Folder" asks for the folder's name in a window whose
    field does the same. Message thread only. */
class FileChooserWindow : private FileChooserWindowParts::Browser, public juce::FileChooserDialogBox
{
public:
    /** A chooser with a title, starting at a file or folder, showing the files that match the patterns
        ("*.vexamix"), with FileBrowserComponent flags (warnAboutOverwriting asks before a file is replaced). */
    FileChooserWindow (const juce::String& title, const juce::File& initial, const juce::String& patterns, int flags);
    ~FileChooserWindow() override;

    /** Shows the box and serves messages until it closes; the chosen file, or an invalid File when it was
        cancelled or the program was asked to quit. */
    juce::File choose();

    /** The field the name of the file is typed into. */
    juce::TextEditor* getNameField() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    /** Asks for the name of a new folder in a window of its own and makes it in the folder shown; false when
        cancelled or no folder was made. */
    bool createFolder();

private:
    TypedKeysToField typing;

    JUCE_DECLARE_NON_COPYABLE (FileChooserWindow)
};
