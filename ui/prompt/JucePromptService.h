#pragma once

#include "platform/prompt/PromptService.h"

/** The prompt service of the running program: JUCE alert windows and file choosers, run modally. Without a
    display (a program started with no X server) it falls back to the prompt service's own answers. The
    application installs it at start. */
class JucePromptService : public PromptService
{
public:
    /** The dialog that asks the modified-session question (given the session's name, it answers the button
        index: 0 Save, 1 Don't Save, 2 Cancel); without one the question is an ordinary alert window. The user
        interface installs its own; null removes it. */
    static void setSaveModifiedSessionDialog (std::function<int (const juce::String& sessionName)> dialog);

protected:
    int runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                const juce::StringArray& buttons) override;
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
