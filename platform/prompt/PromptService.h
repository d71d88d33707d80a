#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/** The one way the program asks the user something: alerts, questions, file choosers and modal progress.

    Callers use the public operations; an implementation supplies the protected ones. Every prompt shows and
    returns at once: its answer comes later through the completion the caller gives, on the message thread, once
    (a service without windows may answer before the call returns). No prompt runs a message loop of its own, so
    one opened from inside a dispatched message leaves that dispatch as it was.

    This class's own answers show nothing: a question is written to standard output and takes the answer that leaves
    everything as it is (its Cancel, as Escape would; closed without a button when every button acts), a chooser is
    cancelled and progress ends once it is finished. A program without a display asks through them. The program installs the user interface's windowed
    service at start; tests install a scripted service so nothing blocks without a display.

    Every completion runs exactly once: with the answer, or with the Cancel answer when the prompt was closed from
    outside or its reply was dropped unanswered. A completion that reaches for an object of its caller must check
    that it still exists (a SafePointer or a WeakReference): the object may have gone while the prompt was open.

    Both interfaces ask through it: the mixer window's alerts and choosers, and the rack's questions and dialogs,
    which bring windows of their own (askQuestionInOwnWindow, showOwnDialog).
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

    /** The way back from one open prompt to its caller. An implementation answers it once; whatever comes after the
        first answer is ignored, and a reply dropped without an answer is closed as its Cancel would close it. */
    class Reply : public std::enable_shared_from_this<Reply>
    {
    public:
        ~Reply();

        /** Answers a question with the index of its button (-1: none). */
        void answer (int button);
        /** Answers a chooser with the chosen file (an invalid File: cancelled). */
        void answer (const juce::File& file);
        /** Ends a progress prompt: its owner calls this once its work is done. */
        void finish();

        /** True until answered. */
        bool isOpen() const noexcept { return open; }

        /** What closes the prompt's window once it is answered, whichever way (its own button, its owner, a close
            from outside); it runs before the completion. */
        void onClose (std::function<void()> closeWindow) { close = std::move (closeWindow); }

        /** Closes the prompt from outside as its Cancel would (closeOpenPrompts does so for every open one): its
            window closes and its completion runs before this returns. Nothing once answered. */
        void cancel();

    private:
        friend class PromptService;
        Reply (std::function<void (int, const juce::File&)> deliver, int cancelButton);
        void complete (int button, const juce::File& file);

        std::function<void (int, const juce::File&)> deliver;
        std::function<void()> close;
        int cancelButton;
        bool open = true;
        // The rack's prompts are about the rack alone: the mixer's work from outside goes on while they are open.
        bool holdsWork = true;

        JUCE_DECLARE_NON_COPYABLE (Reply)
    };

    using ReplyPtr = std::shared_ptr<Reply>;

    virtual ~PromptService() = default;

    //==============================================================================
    /** The service in use; this class's own unless another was installed. */
    static PromptService& get();

    /** Replaces the service in use and returns the one it replaces (null when none was made yet). Passing
        null restores the default. */
    static std::unique_ptr<PromptService> install (std::unique_ptr<PromptService> service);

    /** True while any prompt that answers is open (a message is none, nor a question or dialog in a window of the
        asker's own); work arriving from outside waits until it closes. */
    static bool isShowingPrompt();

    /** Closes every prompt still open as its Cancel would, as a quit does: each one's completion runs before this
        returns. */
    static void closeOpenPrompts();

    //==============================================================================
    /** Shows a message with one "OK" button: a message waits for no answer, so it holds up nothing while it is on
        screen. */
    void showMessage (Icon icon, const juce::String& title, const juce::String& message);

    /** Asks with the buttons "OK" and "Cancel" (or the texts given); the completion hears true for OK. */
    void askOkCancel (Icon icon, const juce::String& title, const juce::String& message, const juce::String& okText,
                      const juce::String& cancelText, std::function<void (bool ok)> answered);

    /** Asks with up to three buttons; the completion hears the index of the chosen button. Escape, or closing the
        prompt without a button, answers escapeButton (buttons), which is -1 for a question without a Cancel. */
    void askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, std::function<void (int button)> answered);

    /** Asks whether to save a modified session before it is replaced, with a message and the buttons Save, Don't
        Save and Cancel in this order; the completion hears the index of the chosen button (Cancel also when the
        prompt was closed without one). The session's name (empty for a session never saved) lets a service show a
        dialog of its own. */
    /** The title of that question, in its window and in its line on the standard output. */
    static constexpr const char* modifiedSessionTitle = "Session Modified";

    void askToSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                   const juce::StringArray& buttons, std::function<void (int button)> answered);

    /** Asks for an existing file to open; the completion hears an invalid File when it was cancelled. Patterns
        are like "*.vexamix". */
    void chooseFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           std::function<void (const juce::File&)> chosen);

    /** Asks for a file to save to; the completion hears an invalid File when it was cancelled. */
    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           std::function<void (const juce::File&)> chosen);

    /** Shows a window with an endless progress bar until its owner finishes the reply this answers (Reply::finish,
        once the work is done) or its user closes it (Escape), then runs the completion, told whether the prompt was
        closed from outside instead (Reply::cancel, closeOpenPrompts: a quit). The service keeps the reply; the
        owner holds it weakly, and finds it expired once the prompt has closed. */
    std::weak_ptr<Reply> showProgress (const juce::String& title, const juce::String& message,
                                       std::function<void (bool closedFromOutside)> finished);

    /** Asks a question in a window of the asker's own (the rack's questions), answered as askQuestion answers. A
        service that shows windows calls show, which shows the window for the reply: the window answers it with
        the index of the pressed button, and closes when the reply is answered in another way (Reply::onClose). */
    void askQuestionInOwnWindow (std::function<void (ReplyPtr reply)> show, Icon icon, const juce::String& title,
                                 const juce::String& message, const juce::StringArray& buttons,
                                 std::function<void (int button)> answered);

    /** Shows a dialog of the asker's own (fields and buttons, as the rack's save-as), whose completion hears the
        dialog's result (0: cancelled, as a close from outside answers). A service that shows windows calls show,
        as askQuestionInOwnWindow does; one without windows cancels it. */
    void showOwnDialog (const juce::String& title, std::function<void (ReplyPtr reply)> show,
                        std::function<void (int result)> ended);

    /** The button that Escape presses in every question of the program: the one named "Cancel", else the only
        button of a message; -1 when every button of several does something (Escape then leaves the question
        open, and a question closed without a button answers -1). */
    static int escapeButton (const juce::StringArray& buttons);

protected:
    //==============================================================================
    /** Shows a message without waiting for it to be read; by default as a question of one button, whose answer
        goes nowhere. */
    virtual void runMessage (Icon icon, const juce::String& title, const juce::String& message);
    /** Writes the title and message to standard output and answers as Escape would: the Cancel button, else (every
        button acts) no button. No one is there to read it, so nothing is switched on, discarded or replaced. */
    virtual void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                              const juce::StringArray& buttons, ReplyPtr reply);
    /** Asks the modified-session question; by default as an ordinary question. */
    virtual void runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                         const juce::StringArray& buttons, ReplyPtr reply);
    /** The choosers answer an invalid File (cancelled). */
    virtual void runFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                                ReplyPtr reply);
    virtual void runFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                                ReplyPtr reply);
    virtual void runFolder (const juce::String& title, const juce::File& initial, ReplyPtr reply);
    /** Writes the title and message to standard output and keeps the reply open until its owner finishes it. */
    virtual void runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply);
    /** Asks the question of a window of the asker's own; by default as an ordinary question (runQuestion). */
    virtual void runOwnQuestion (const std::function<void (ReplyPtr)>& show, Icon icon, const juce::String& title,
                                 const juce::String& message, const juce::StringArray& buttons, ReplyPtr reply);
    /** Shows a dialog of the asker's own; by default it is cancelled (answered 0). */
    virtual void runOwnDialog (const juce::String& title, const std::function<void (ReplyPtr)>& show, ReplyPtr reply);

    /** Keeps a reply that no window holds open until it is answered. */
    void keepOpen (ReplyPtr reply);

private:
    /** A reply counted as an open prompt until answered, which hands its answer to the completion. */
    static ReplyPtr openReply (int cancelButton, std::function<void (int, const juce::File&)> deliver);

    std::shared_ptr<std::vector<ReplyPtr>> keptOpen = std::make_shared<std::vector<ReplyPtr>>();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Asks for a folder; the completion hears an invalid File when it was cancelled. */
    void chooseFolder (const juce::String& title, const juce::File& initial,
                       std::function<void (const juce::File&)> chosen);
};
