#pragma once

#include "PromptService.h"

#include <deque>

/** A prompt service that shows nothing: it records every prompt and answers from a script.

    Questions answer before the call returns, with the next scripted button index (the first button when the script
    is empty), unless the service holds them open until the test answers; the questions that bring a window of their
    own (the rack's) answer the same way. Choosers take the next scripted file (cancelled when none is left), dialogs
    of the asker's own the next scripted result (cancelled when none is left). Progress prompts stay open until
    their owner finishes them. A test that looks at the windows themselves has them shown (showOwnWindows).
*/
class ScriptedPromptService : public PromptService
{
public:
    enum class Kind
    {
        question,
        fileToOpen,
        fileToSave,
        folder,
        progress,
        dialog
    };

    /** One prompt as it was asked. */
    struct Record
    {
        Kind kind;
        Icon icon;
        juce::String title;
        juce::String message;
        juce::StringArray buttons;
    };

protected:
    void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, ReplyPtr reply) override;
    void runFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                        ReplyPtr reply) override;
    void runFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                        ReplyPtr reply) override;
    void runFolder (const juce::String& title, const juce::File& initial, ReplyPtr reply) override;
    void runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply) override;
    void runOwnQuestion (const std::function<void (ReplyPtr)>& show, Icon icon, const juce::String& title,
                         const juce::String& message, const juce::StringArray& buttons, ReplyPtr reply) override;
    void runOwnDialog (const juce::String& title, const std::function<void (ReplyPtr)>& show, ReplyPtr reply) override;

private:
    juce::File nextChooserAnswer (Kind kind, const juce::String& title);

    std::deque<int> questionAnswers;
    bool holdingQuestions = false;
    std::deque<ReplyPtr> heldQuestions;
    std::function<void()> duringQuestion;
    std::deque<juce::File> chooserAnswers;
    std::deque<int> dialogAnswers;
    bool showingOwnWindows = false;
    std::deque<std::weak_ptr<Reply>> progress;
    std::vector<Record> records;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Queues the button index the next question answers. */
    void answerQuestion (int buttonIndex) { questionAnswers.push_back (buttonIndex); }
    /** From now on keeps each question open, as a window does, until answerHeldQuestion answers it. */
    void holdQuestions() { holdingQuestions = true; }
    /** Answers the oldest question held open with a button index; false when none is open. */
    bool answerHeldQuestion (int buttonIndex);
    /** The number of questions held open. */
    int getNumHeldQuestions() const;
    /** Runs an action once, while the next question is open (as what happens while a user reads it). */
    void whileNextQuestionIsOpen (std::function<void()> action) { duringQuestion = std::move (action); }
    /** Queues the file the next chooser answers; an invalid File cancels it. */
    void answerChooser (const juce::File& file) { chooserAnswers.push_back (file); }
    /** Queues the result the next dialog of the asker's own answers without showing (0 cancels it). */
    void answerDialog (int result) { dialogAnswers.push_back (result); }
    /** From now on the prompts that bring a window of their own show it, as the windowed service does, and the test
        answers them through the window; they are still recorded. Dialogs with a queued result answer it. */
    void showOwnWindows (bool show) { showingOwnWindows = show; }
    /** Finishes the oldest progress prompt still open, as its owner does; false when none is open. */
    bool finishProgress();
    /** Every prompt asked so far, oldest first. */
    const std::vector<Record>& getRecords() const { return records; }
};
