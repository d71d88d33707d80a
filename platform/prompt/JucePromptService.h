/*
 * Declares the overrides that put questions, file and folder choices and progress in front of the
 * user. A question returns an int and a chooser a juce::File, so the outcome is known once the
 * call returns; progress is given an isFinished test instead.
 */
#pragma once

#include "PromptService.h"

/** The prompt service of the running program: JUCE alert windows and file choosers, run modally. */
class JucePromptService : public PromptService
{
protected:
    int runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttons) override;
    juce::File runFileToOpen (const juce::String& title, const juce::File& initial,
                              const juce::String& patterns) override;
    juce::File runFileToSave (const juce::String& title, const juce::File& initial,
                              const juce::String& patterns) override;
    juce::File runFolder (const juce::String& title, const juce::File& initial) override;
    void runProgress (const juce::String& title, const juce::String& message,
                      std::function<bool()> isFinished) override;
};
