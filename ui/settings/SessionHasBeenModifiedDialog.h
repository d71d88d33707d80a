#pragma once

#include "ui/prompt/QuestionKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal question asked before a modified session is replaced: Don't Save, Cancel or Save. It has the keys of
    every question (QuestionKeys): it opens with the focus ring on Save, Tab and the arrow keys move the ring, Return
    presses the button that shows it and Escape cancels; besides, Ctrl+S saves, Shift+Ctrl+period cancels and
    Ctrl+D discards. It stays above every window until answered. */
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
    void focusGained (FocusChangeType cause) override;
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
    QuestionKeys keys { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionHasBeenModifiedDialog)
};
