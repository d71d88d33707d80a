#pragma once

#include "ui/prompt/QuestionKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The modal question asked before a modified session is replaced: Don't Save, Cancel or Save. It has the keys of
    every question (QuestionKeys): it opens with the focus ring on Save, Tab and the arrow keys move the ring, Return
    presses the button that shows it and Escape cancels; besides, Ctrl+S saves, Shift+Ctrl+period cancels and
    Ctrl+D discards. It stays above every window until answered, titled "Session Modified" and tied to the window
    it is asked over, as the window manager reads them. */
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
    void visibilityChanged() override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Makes the dialog for a session of a name (empty for one never saved), over the window the user works in. */
    static SessionHasBeenModifiedDialog* create (const juce::String& sessionName);

    /** Shows the dialog for a session of a name and returns at once; the completion hears its result (kCancel,
        kSave, kDontSave, or 0 for a dialog closed otherwise). */
    static void show (const juce::String& sessionName, std::function<void (int result)> completion);

    /** The index of the prompt service's button a result stands for: 0 Save, 1 Don't Save, 2 Cancel. */
    static int buttonIndexFor (int result);

    /** Makes the dialog the one the JUCE prompt service shows for the modified-session question. */
    static void installInPromptService();

private:
    QuestionKeys keys { *this };
    juce::Component::SafePointer<juce::Component> parent; ///< the window it is asked over, when there is one

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionHasBeenModifiedDialog)
};
