#pragma once

#include "platform/prompt/PromptService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The prompt service of the running program: JUCE alert windows and file choosers, run modally; messages show
    without waiting for their reader. Without a display (a program started with no X server) it falls back to the
    prompt service's own answers. The application installs it at start. */
class JucePromptService : public PromptService
{
public:
    /** Closes the messages still on screen. */
    ~JucePromptService() override;

    /** The dialog that asks the modified-session question (given the session's name, it answers the button
        index: 0 Save, 1 Don't Save, 2 Cancel); without one the question is an ordinary alert window. The user
        interface installs its own; null removes it. */
    static void setSaveModifiedSessionDialog (std::function<int (const juce::String& sessionName)> dialog);

protected:
    /** An alert window with an OK button that shows and returns at once; the same message already on screen is
        not shown twice. */
    void runMessage (Icon icon, const juce::String& title, const juce::String& message) override;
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

private:
    struct Message
    {
        juce::Component::SafePointer<juce::AlertWindow> window;
        juce::String title, text;
    };

    std::vector<Message> messages;
};
