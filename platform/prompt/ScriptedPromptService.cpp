/*
 * Stands in for a user: each run method records its prompt first, then answers the reply from a
 * script queue, keeps it open for a later call, or hands it to the asker's own window. Script
 * entries leave their queue before the reply is answered, because answering runs the caller's
 * completion, which may ask the next prompt and read the same queue. Questions held open are owned
 * here, while progress replies are only watched through weak pointers.
 */
#include "ScriptedPromptService.h"

#include <algorithm>
#include <utility>

void ScriptedPromptService::runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                         const juce::StringArray& buttons, ReplyPtr reply)
{
    records.push_back ({ Kind::question, icon, title, message, buttons });

    // Emptied before it runs, so a question asked by the action itself does not run it again. The
    // action comes before the checks below, so answers it queues, or a switch to holding, already
    // apply to this question.
    if (auto action = std::exchange (duringQuestion, nullptr))
        action();

    if (holdingQuestions)
        return heldQuestions.push_back (std::move (reply));

    // The first button, not Cancel: with Save, Don't Save and Cancel an empty script answers 0,
    // which is Save.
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
    // Replies closed from outside stay in the queue until answerHeldQuestion reaches them, so the
    // queue's size would count too many.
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

void ScriptedPromptService::runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply)
{
    records.push_back ({ Kind::progress, Icon::none, title, message, {} });
    // The weak copy is taken before the reply is moved away; keepOpen receives the strong one.
    progress.push_back (reply);
    keepOpen (std::move (reply));
}

bool ScriptedPromptService::finishProgress()
{
    while (! progress.empty())
    {
        const auto reply = progress.front().lock();
        progress.pop_front();

        if (reply != nullptr && reply->isOpen())
        {
            reply->finish();
            return true;
        }
    }

    return false;
}

void ScriptedPromptService::runOwnQuestion (const std::function<void (ReplyPtr)>& show, Icon icon,
                                            const juce::String& title, const juce::String& message,
                                            const juce::StringArray& buttons, ReplyPtr reply)
{
    // Returns before the record below because runQuestion writes its own; otherwise the question
    // would be recorded twice.
    if (! showingOwnWindows)
        return runQuestion (icon, title, message, buttons, std::move (reply));

    records.push_back ({ Kind::question, icon, title, message, buttons });
    show (std::move (reply));
}

void ScriptedPromptService::runOwnDialog (const juce::String& title, const std::function<void (ReplyPtr)>& show,
                                          ReplyPtr reply)
{
    records.push_back ({ Kind::dialog, Icon::none, title, {}, {} });

    if (! dialogAnswers.empty())
    {
        const auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return reply->answer (answer);
    }

    if (showingOwnWindows)
        return show (std::move (reply));

    reply->answer (0);
}
