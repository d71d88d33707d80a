#pragma once

#include "platform/prompt/PromptService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The prompt service of the running program: JUCE alert windows and file choosers, modal without a loop of their
    own (AsyncModal), and the windows the rack brings for its own questions and dialogs; messages show without
    waiting for their reader. A prompt that shows closes the pop-up menus still open. Without a display (a program started with no
    X server) it falls back to the prompt service's own answers. The application installs it at start. */
class JucePromptService : public PromptService
{
public:
    /** A service that shows every prompt in a window; without progressInWindows, a progress prompt (the
        "Connecting" notice) is written to standard output instead, as without a display: a run made for one
        hardware test shows it no window. */
    explicit JucePromptService (bool progressInWindows = true);

    /** Closes the windows still on screen. */
    ~JucePromptService() override;

    /** Makes the dialog that asks the modified-session question, given the session's name; its modal result
        goes through the mapping to the button index (0 Save, 1 Don't Save, 2 Cancel). */
    struct SaveModifiedSessionDialog
    {
        std::function<juce::Component*(const juce::String& sessionName)> create;
        std::function<int (int modalResult)> answerFor;
    };

    /** The dialog of the modified-session question; without one the question is an ordinary alert window. The
        user interface installs its own; an empty one removes it. */
    static void setSaveModifiedSessionDialog (SaveModifiedSessionDialog dialog);

protected:
    /** An alert window with an OK button that shows and returns at once; the same message already on screen is
        not shown twice. */
    void runMessage (Icon icon, const juce::String& title, const juce::String& message) override;
    void runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                 const juce::StringArray& buttons, ReplyPtr reply) override;
    void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, ReplyPtr reply) override;
    void runFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                        ReplyPtr reply) override;
    void runFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                        ReplyPtr reply) override;
    void runFolder (const juce::String& title, const juce::File& initial, ReplyPtr reply) override;
    void runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply) override;
    /** Shows the asker's own window; without a display, the prompt service's own answers. */
    void runOwnQuestion (const std::function<void (ReplyPtr)>& show, Icon icon, const juce::String& title,
                         const juce::String& message, const juce::StringArray& buttons, ReplyPtr reply) override;
    void runOwnDialog (const juce::String& title, const std::function<void (ReplyPtr)>& show, ReplyPtr reply) override;

private:
    struct Message
    {
        juce::Component::SafePointer<juce::AlertWindow> window;
        juce::String title, text;
    };

    /** Shows a window modally for a reply: closing the prompt from outside deletes the window, and its modal
        result goes through answer. */
    void showFor (juce::Component* window, const ReplyPtr& reply, std::function<void (int result)> answer);
    void runChooser (const juce::String& title, const juce::File& initial, const juce::String& patterns, int flags,
                     ReplyPtr reply);

    const bool progressInWindows;
    std::vector<Message> messages;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
};
