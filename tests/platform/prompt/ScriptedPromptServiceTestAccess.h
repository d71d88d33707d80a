/*
 * Passes a test's scripted answers, and its look at the records, to the prompt service held by
 * reference, which must outlive the accessor.
 */
#pragma once

#include "platform/prompt/ScriptedPromptService.h"

/** What ScriptedPromptService keeps for its tests. */
struct ScriptedPromptService::TestAccess
{
    ScriptedPromptService& self;

    void answerQuestion (int buttonIndex) { self.answerQuestion (buttonIndex); }
    void holdQuestions() { self.holdQuestions(); }
    bool answerHeldQuestion (int buttonIndex) { return self.answerHeldQuestion (buttonIndex); }
    int getNumHeldQuestions() const { return self.getNumHeldQuestions(); }
    void whileNextQuestionIsOpen (std::function<void()> action) { self.whileNextQuestionIsOpen (std::move (action)); }
    void answerChooser (const juce::File& file) { self.answerChooser (file); }
    void answerDialog (int result) { self.answerDialog (result); }
    void showOwnWindows (bool show) { self.showOwnWindows (show); }
    bool finishProgress() { return self.finishProgress(); }
    /* Returned by reference: a pointer to a record dangles once that vector reallocates, so copy a
       record that must be kept. */
    const std::vector<Record>& getRecords() const { return self.getRecords(); }
};
