#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal question asked before a modified session is replaced: Save, Don't Save or Cancel, each also on a
    key (Return and Ctrl+S save, Escape and Shift+Ctrl+period cancel, Ctrl+D discards). It stays above every window
    until answered. */
class SessionHasBeenModifiedDialog : public juce::DialogWindow
{
public:
    /** The dialog's results. */
    enum Result
    {
        kSave = 2000,
        kCancel = 2001,
        kDontSave = 2002
    };

    SessionHasBeenModifiedDialog();

    bool keyPressed (const juce::KeyPress& key) override;

    /** Tab and Shift+Tab show a ring on the control they move the focus to (FocusRingTraverser). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Asks the question for the current session; 0 when the user cancels or the save fails, 2000 after a
        successful save, 2002 when the user discards the changes. */
    static int askToSaveModifiedSession();

    /** Shows the dialog for the current session and answers its result. */
    static int showModal();

    /** Shows the dialog for a session of a name (empty for one never saved) and answers its result. */
    static int showModal (const juce::String& sessionName);

    /** Makes the dialog the one the JUCE prompt service shows for the modified-session question. */
    static void installInPromptService();

    /** The name of the current session: its file's name without extension, empty without a file. */
    static juce::String currentSessionName();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionHasBeenModifiedDialog)
};
