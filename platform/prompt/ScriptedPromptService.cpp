#include "ScriptedPromptService.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <utility>

void ScriptedPromptService::runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                         const juce::StringArray& buttons, ReplyPtr reply)
{
    records.push_back ({ Kind::question, icon, title, message, buttons });

    if (auto action = std::exchange (duringQuestion, nullptr))
        action();

    if (holdingQuestions)
        return heldQuestions.push_back (std::move (reply));

    if (questionAnswers.empty())
        return reply->answer (0);

    const auto answer = questionAnswers.front();
    questionAnswers.pop_front();
    reply->answer (answer);
}

bool ScriptedPromptService::answerHeldQuestion (int buttonIndex)
{
    // Questions a quit closed meanwhile are gone.
    while (! heldQuestions.empty())
    {
        const auto reply = std::move (heldQuestions.front());
        heldQuestions.pop_front();

        if (reply->isOpen())
        {
            reply->answer (buttonIndex);
            return true;
        }
    }

    return false;
}

int ScriptedPromptService::getNumHeldQuestions() const
{
    return (int) std::count_if (heldQuestions.begin(), heldQuestions.end(),
                                [] (const ReplyPtr& reply) { return reply->isOpen(); });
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

void ScriptedPromptService::runFileToOpen (const juce::String& title, const juce::File&, const juce::String&,
                                           ReplyPtr reply)
{
    reply->answer (nextChooserAnswer (Kind::fileToOpen, title));
}

void ScriptedPromptService::runFileToSave (const juce::String& title, const juce::File&, const juce::String&,
                                           ReplyPtr reply)
{
    reply->answer (nextChooserAnswer (Kind::fileToSave, title));
}

void ScriptedPromptService::runFolder (const juce::String& title, const juce::File&, ReplyPtr reply)
{
    reply->answer (nextChooserAnswer (Kind::folder, title));
}

void ScriptedPromptService::runProgress (const juce::String& title, const juce::String& message,
                                         std::function<bool()> isFinished, ReplyPtr reply)
{
    records.push_back ({ Kind::progress, Icon::none, title, message, {} });

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) progressTimeoutMs;
    finishWhen ([isFinished = std::move (isFinished), giveUpAt]
                { return isFinished() || juce::Time::getMillisecondCounter() >= giveUpAt; },
                std::move (reply), 10);
}
