#pragma once

#include "PromptService.h"

#include <deque>

/** A prompt service that shows nothing: it records every prompt and answers from a script.

    Questions answer before the call returns, with the next scripted button index (the first button when the script
    is empty), unless the service holds them open until the test answers; choosers take the next scripted file (cancelled when none is left). Progress prompts end once
    finished, or after at most the progress time-out.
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
        progress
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
    void runProgress (const juce::String& title, const juce::String& message, std::function<bool()> isFinished,
                      ReplyPtr reply) override;

private:
    juce::File nextChooserAnswer (Kind kind, const juce::String& title);

    std::deque<int> questionAnswers;
    bool holdingQuestions = false;
    std::deque<ReplyPtr> heldQuestions;
    std::function<void()> duringQuestion;
    std::deque<juce::File> chooserAnswers;
    std::vector<Record> records;
    /** The longest a progress prompt waits for its condition. */
    static constexpr int progressTimeoutMs = 5000;

public:
    // For tests: nothing in the program calls the members below.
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
    /** Every prompt asked so far, oldest first. */
    const std::vector<Record>& getRecords() const { return records; }
};
