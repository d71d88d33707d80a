#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The one way the program asks the user something: alerts, questions, file choosers and modal progress.

    Callers use the public operations; an implementation supplies the protected ones. This class's own answers
    show nothing: a question is written to standard output and takes its first button, a chooser is cancelled and
    progress runs the message loop until it is finished. The program installs the user interface's windowed
    service at start; tests install a scripted service so nothing blocks without a display. Every operation runs
    on the message thread and returns when the prompt has closed, except showMessage, which returns at once.
*/
class PromptService
{
public:
    enum class Icon
    {
        none,
        info,
        warning,
        question
    };

    virtual ~PromptService() = default;

    //==============================================================================
    /** The service in use; this class's own unless another was installed. */
    static PromptService& get();

    /** Replaces the service in use and returns the one it replaces (null when none was made yet). Passing
        null restores the default. */
    static std::unique_ptr<PromptService> install (std::unique_ptr<PromptService> service);

    /** True while any prompt that answers is open (a message is none); work arriving from outside waits until it
        closes. */
    static bool isShowingPrompt();

    //==============================================================================
    /** Shows a message with one "OK" button and returns at once: a message waits for no answer, so it holds up
        nothing while it is on screen. */
    void showMessage (Icon icon, const juce::String& title, const juce::String& message);

    /** Asks with the buttons "OK" and "Cancel"; true for OK. */
    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::String& okText = "OK", const juce::String& cancelText = "Cancel");

    /** Asks with up to three buttons; answers the index of the chosen button. Escape, or closing the prompt
        without a button, answers escapeButton (buttons), which is -1 for a question without a Cancel. */
    int askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttons);

    /** Asks whether to save a modified session before it is replaced, with a message and the buttons Save, Don't
        Save and Cancel in this order; answers the index of the chosen button (Cancel also when the prompt was
        closed without one). The session's name (empty for a session never saved) lets a service show a dialog of
        its own. */
    int askToSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                  const juce::StringArray& buttons);

    /** Asks for an existing file to open; an invalid File when cancelled. Patterns are like "*.vexamix". */
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns);

    /** Asks for a file to save to; an invalid File when cancelled. */
    juce::File chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns);

    /** Shows a window with an endless progress bar until isFinished answers true (asked every 100 ms). */
    void showProgressUntil (const juce::String& title, const juce::String& message, std::function<bool()> isFinished);

    /** The button that Escape presses in every question of the program: the one named "Cancel", else the only
        button of a message; -1 when every button of several does something (Escape then leaves the question
        open, and a question closed without a button answers -1). */
    static int escapeButton (const juce::StringArray& buttons);

protected:
    //==============================================================================
    /** Shows a message without waiting for it to be read; by default as a question of one button. */
    virtual void runMessage (Icon icon, const juce::String& title, const juce::String& message);
    /** Writes the title and message to standard output and answers the first button. */
    virtual int runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                             const juce::StringArray& buttons);
    /** Asks the modified-session question; by default as an ordinary question. */
    virtual int runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                        const juce::StringArray& buttons);
    /** The choosers answer an invalid File (cancelled). */
    virtual juce::File runFileToOpen (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns);
    virtual juce::File runFileToSave (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns);
    virtual juce::File runFolder (const juce::String& title, const juce::File& initial);
    /** Unless already finished, writes the title and message to standard output and runs the message loop until
        isFinished answers true. */
    virtual void runProgress (const juce::String& title, const juce::String& message, std::function<bool()> isFinished);

private:
    class OpenPrompt;

public:
    // For tests: nothing in the program calls the members below.
    /** Asks for a folder; an invalid File when cancelled. */
    juce::File chooseFolder (const juce::String& title, const juce::File& initial);
};
