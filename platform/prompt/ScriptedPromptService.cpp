#include "ScriptedPromptService.h"

#include "platform/events/NestedMessageLoop.h"

#include <juce_events/juce_events.h>

#include <utility>

int ScriptedPromptService::runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                        const juce::StringArray& buttons)
{
    records.push_back ({ Kind::question, icon, title, message, buttons });

    if (auto action = std::exchange (duringQuestion, nullptr))
        action();

    if (questionAnswers.empty())
        return 0;

    const auto answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

juce::File ScriptedPromptService::nextChooserAnswer (Kind kind, const juce::String& title)
{
    records.push_back ({ kind, Icon::none, title, {}, {} });

    if (chooserAnswers.empty())
        return {};

    const auto answer = chooserAnswers.front();
    chooserAnswers.pop_front();
    return answer;
}

juce::File ScriptedPromptService::runFileToOpen (const juce::String& title, const juce::File&, const juce::String&)
{
    return nextChooserAnswer (Kind::fileToOpen, title);
}

juce::File ScriptedPromptService::runFileToSave (const juce::String& title, const juce::File&, const juce::String&)
{
    return nextChooserAnswer (Kind::fileToSave, title);
}

juce::File ScriptedPromptService::runFolder (const juce::String& title, const juce::File&)
{
    return nextChooserAnswer (Kind::folder, title);
}

void ScriptedPromptService::runProgress (const juce::String& title, const juce::String& message,
                                         std::function<bool()> isFinished)
{
    records.push_back ({ Kind::progress, Icon::none, title, message, {} });

    NestedMessageLoop::runUntil (isFinished, progressTimeoutMs);
}
