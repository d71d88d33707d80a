/*
 * Routes every prompt through a one-shot Reply. The public functions wrap the caller's callback in
 * a Reply together with the answer that stands for Cancel, then hand it to a run hook that the
 * installed service may override; the hooks here print or answer without a window. Whoever holds
 * the Reply answers it, and dropping it counts as Cancel, so the callback hears exactly one
 * answer. Open replies are also listed globally, which lets closeOpenPrompts end them from
 * outside. Answering and installing belong on the message thread.
 */
#include "PromptService.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
// Holds the service in a function-local static, created on first use. It stays null until get or
// install fills it.
std::unique_ptr<PromptService>& installedService()
{
    static std::unique_ptr<PromptService> service;
    return service;
}

/** The replies not answered yet, oldest first. */
std::vector<PromptService::Reply*>& openReplies()
{
    // The pointers do not own. The constructor adds each reply and complete removes it, at the
    // latest from the destructor, so no entry outlives its reply.
    static std::vector<PromptService::Reply*> replies;
    return replies;
}

// Does nothing for a reply that is no longer listed. closeOpenPrompts relies on this, since
// complete forgets the same reply again.
void forget (PromptService::Reply* reply)
{
    auto& replies = openReplies();
    replies.erase (std::remove (replies.begin(), replies.end(), reply), replies.end());
}

void printPrompt (const juce::String& title, const juce::String& message)
{
    std::cout << "***** " << title << (message.isNotEmpty() ? ": " + message : juce::String()) << std::endl;
}

} // namespace

//==============================================================================
PromptService::Reply::Reply (std::function<void (int, const juce::File&)> deliverAnswer, int cancel)
    : deliver (std::move (deliverAnswer))
    , cancelButton (cancel)
{
    openReplies().push_back (this);
}

// For a reply already answered this has no effect, as complete returns at its open flag.
PromptService::Reply::~Reply()
{
    // A caller waiting for the answer hears Cancel rather than nothing.
    complete (cancelButton, {});
}

void PromptService::Reply::answer (int button)
{
    complete (button, {});
}

// Choosers look only at the file, so the button is a plain -1. A cancelled chooser arrives with an
// empty file instead.
void PromptService::Reply::answer (const juce::File& file)
{
    complete (-1, file);
}

// The single way out for every kind of answer: unlist the reply, close its window, then tell the
// caller.
void PromptService::Reply::complete (int button, const juce::File& file)
{
    // Cleared before anything else runs, so a window that answers again while closing, or a
    // completion that does, changes nothing.
    if (! std::exchange (open, false))
        return;

    JUCE_ASSERT_MESSAGE_THREAD
    forget (this);

    // Taken out first: closing the window may let go of the last hold on this reply.
    const auto closeWindow = std::exchange (close, nullptr);
    // After this only locals are used, so the completion still runs if closing the window
    // destroyed the reply. It runs last, when the old window is gone and it may open another
    // prompt.
    const auto completion = std::exchange (deliver, nullptr);

    if (closeWindow)
        closeWindow();

    if (completion)
        completion (button, file);
}

// Reports -1, which showProgress tells apart from its cancel answer 0 to recognise work that ended
// by itself.
void PromptService::Reply::finish()
{
    answer (-1);
}

void PromptService::Reply::cancel()
{
    answer (cancelButton);
}

//==============================================================================
PromptService& PromptService::get()
{
    auto& service = installedService();

    // Also covers install having been given a null service: prompts then fall back to the printing
    // behaviour below.
    if (service == nullptr)
        service = std::make_unique<PromptService>();

    return *service;
}

// Hands the previous service, possibly null, to the caller, who can pass it back later to restore
// it. Dropping the returned pointer destroys that service.
std::unique_ptr<PromptService> PromptService::install (std::unique_ptr<PromptService> service)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto previous = std::move (installedService());
    installedService() = std::move (service);
    return previous;
}

bool PromptService::isShowingPrompt()
{
    const auto& replies = openReplies();
    // Replies whose holdsWork was cleared, those of own windows and own dialogs, are not counted,
    // though closeOpenPrompts still closes them.
    return std::any_of (replies.begin(), replies.end(), [] (const Reply* reply) { return reply->holdsWork; });
}

void PromptService::closeOpenPrompts()
{
    // A completion may open another prompt: that one is closed as well. Each reply is kept until its completion has
    // run, whatever its window's closing drops.
    while (! openReplies().empty())
    {
        // Newest first, so a prompt opened on top of another goes before it.
        const auto newest = openReplies().back()->shared_from_this();
        // Unlisted before the cancel, so each pass shortens the list and a completion that calls
        // closeOpenPrompts itself does not meet this reply again.
        forget (newest.get());
        newest->cancel();
    }
}

// Finds the answer that closing a window stands for. "Save", "Discard", "Cancel" gives 2, a lone
// "OK" gives 0, and "Yes", "No" gives -1, meaning no button.
int PromptService::escapeButton (const juce::StringArray& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i].trim().equalsIgnoreCase ("Cancel"))
            return i;

    return buttons.size() == 1 ? 0 : -1;
}

PromptService::ReplyPtr PromptService::openReply (int cancelButton,
                                                  std::function<void (int, const juce::File&)> deliver)
{
    // Shared ownership from the start is required, because closeOpenPrompts calls
    // shared_from_this.
    return ReplyPtr (new Reply (std::move (deliver), cancelButton));
}

// Holds a reply for a prompt that has no window to own it.
void PromptService::keepOpen (ReplyPtr reply)
{
    // Answered, the reply leaves the list; one still open when the service goes is closed as its Cancel would.
    reply->onClose (
        [kept = std::weak_ptr<std::vector<ReplyPtr>> (keptOpen), answered = reply.get()]
        {
            if (const auto replies = kept.lock())
                replies->erase (std::remove_if (replies->begin(), replies->end(),
                                                [answered] (const ReplyPtr& r) { return r.get() == answered; }),
                                replies->end());
        });
    keptOpen->push_back (std::move (reply));
}

//==============================================================================
void PromptService::showMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    runMessage (icon, title, message);
}

void PromptService::runMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    // No callback is needed, and complete skips an empty one. The only button, 0, doubles as the
    // cancel answer.
    runQuestion (icon, title, message, { "OK" }, openReply (0, nullptr));
}

void PromptService::askOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                                 const juce::String& okText, const juce::String& cancelText,
                                 std::function<void (bool)> answered)
{
    askQuestion (icon, title, message, { okText, cancelText },
                 [answered = std::move (answered)] (int button)
                 {
                     // Only button 0 means yes. A cancelText such as "Keep" is not recognised by
                     // escapeButton, but the resulting -1 still arrives as false.
                     if (answered)
                         answered (button == 0);
                 });
}

void PromptService::askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                 const juce::StringArray& buttons, std::function<void (int)> answered)
{
    jassert (buttons.size() >= 1 && buttons.size() <= 3);
    runQuestion (icon, title, message, buttons,
                 openReply (escapeButton (buttons),
                            [answered = std::move (answered), count = buttons.size()] (int button, const juce::File&)
                            {
                                // Anything that is not a button index becomes -1, so 5 out of two
                                // buttons reads as no choice. The count is captured because the
                                // answer may come after the caller's array is gone.
                                if (answered)
                                    answered (juce::isPositiveAndBelow (button, count) ? button : -1);
                            }));
}

void PromptService::askToSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                              const juce::StringArray& buttons, std::function<void (int)> answered)
{
    jassert (buttons.size() == 3);
    runSaveModifiedSession (sessionName, message, buttons,
                            openReply (2,
                                       [answered = std::move (answered)] (int button, const juce::File&)
                                       {
                                           if (answered)
                                               answered (juce::isPositiveAndBelow (button, 3) ? button : 2);
                                       }));
}

void PromptService::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, std::function<void (const juce::File&)> chosen)
{
    // The callback must be set: unlike the answered callbacks it is called without a test. An
    // empty file means nothing was chosen.
    runFileToOpen (title, initial, patterns,
                   openReply (-1, [chosen = std::move (chosen)] (int, const juce::File& file) { chosen (file); }));
}

void PromptService::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, std::function<void (const juce::File&)> chosen)
{
    runFileToSave (title, initial, patterns,
                   openReply (-1, [chosen = std::move (chosen)] (int, const juce::File& file) { chosen (file); }));
}

void PromptService::chooseFolder (const juce::String& title, const juce::File& initial,
                                  std::function<void (const juce::File&)> chosen)
{
    runFolder (title, initial,
               openReply (-1, [chosen = std::move (chosen)] (int, const juce::File& file) { chosen (file); }));
}

// The caller gets a weak pointer, so it can finish or cancel the progress without keeping it
// alive. finished hears false after finish, and true after a cancel or when the reply is dropped.
// The pointer may already be expired if the hook answered at once.
std::weak_ptr<PromptService::Reply> PromptService::showProgress (const juce::String& title, const juce::String& message,
                                                                 std::function<void (bool)> finished)
{
    // finish answers -1; the cancel answer stands apart, so the completion tells a close from outside.
    constexpr int closedFromOutside = 0;
    auto reply = openReply (closedFromOutside,
                            [finished = std::move (finished)] (int answer, const juce::File&)
                            {
                                if (finished)
                                    finished (answer == closedFromOutside);
                            });
    std::weak_ptr<Reply> open = reply;
    runProgress (title, message, std::move (reply));
    return open;
}

void PromptService::askQuestionInOwnWindow (std::function<void (ReplyPtr)> show, Icon icon, const juce::String& title,
                                            const juce::String& message, const juce::StringArray& buttons,
                                            std::function<void (int)> answered)
{
    jassert (buttons.size() >= 1);
    auto reply = openReply (escapeButton (buttons),
                            [answered = std::move (answered), count = buttons.size()] (int button, const juce::File&)
                            {
                                if (answered)
                                    answered (juce::isPositiveAndBelow (button, count) ? button : -1);
                            });
    // Keeps the question out of isShowingPrompt while it is open.
    reply->holdsWork = false;
    runOwnQuestion (show, icon, title, message, buttons, std::move (reply));
}

void PromptService::showOwnDialog (const juce::String& title, std::function<void (ReplyPtr)> show,
                                   std::function<void (int)> ended)
{
    // The result is passed on unchanged, with no range check, and 0 is what a dialog closed from
    // outside reports.
    auto reply = openReply (0,
                            [ended = std::move (ended)] (int result, const juce::File&)
                            {
                                if (ended)
                                    ended (result);
                            });
    reply->holdsWork = false;
    runOwnDialog (title, show, std::move (reply));
}

//==============================================================================
void PromptService::runSaveModifiedSession (const juce::String&, const juce::String& message,
                                            const juce::StringArray& buttons, ReplyPtr reply)
{
    // Ends in runQuestion, so a service that overrides only that hook also receives this prompt.
    // The session name is dropped here.
    runQuestion (Icon::question, {}, message, buttons, std::move (reply));
}

// Cannot ask, so it prints the text and takes the cancel answer. The callback has therefore run
// before the asking call returns.
void PromptService::runQuestion (Icon, const juce::String& title, const juce::String& message, const juce::StringArray&,
                                 ReplyPtr reply)
{
    printPrompt (title, message);
    reply->cancel();
}

void PromptService::runFileToOpen (const juce::String&, const juce::File&, const juce::String&, ReplyPtr reply)
{
    reply->answer (juce::File());
}

void PromptService::runFileToSave (const juce::String&, const juce::File&, const juce::String&, ReplyPtr reply)
{
    reply->answer (juce::File());
}

void PromptService::runFolder (const juce::String&, const juce::File&, ReplyPtr reply)
{
    reply->answer (juce::File());
}

void PromptService::runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply)
{
    printPrompt (title, message);
    // Without this the reply would die at the end of the call, and its destructor would report the
    // work as cancelled straight away.
    keepOpen (std::move (reply));
}

// Leaves the show function unused and treats the prompt as an ordinary question.
void PromptService::runOwnQuestion (const std::function<void (ReplyPtr)>&, Icon icon, const juce::String& title,
                                    const juce::String& message, const juce::StringArray& buttons, ReplyPtr reply)
{
    runQuestion (icon, title, message, buttons, std::move (reply));
}

void PromptService::runOwnDialog (const juce::String&, const std::function<void (ReplyPtr)>&, ReplyPtr reply)
{
    // The same value a cancel gives in showOwnDialog, so the caller sees the dialog as closed
    // without it having been shown.
    reply->answer (0);
}
