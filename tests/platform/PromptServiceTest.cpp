/*
 * Checks how questions, choosers and progress prompts get their answers, with three kinds of
 * service behind PromptService::get(): one that follows a script, the plain base without windows,
 * and one that keeps its replies until the test answers them. A scoped object installs the service
 * for a test or a part of it, and the prompts are then asked through get(). Answers arrive through
 * completions and not as return values, so the tests collect them in vectors, where a missing,
 * doubled or misplaced answer shows. Tests that need work done between opening and ending a prompt
 * run the message loop themselves.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"

#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
/** A pipe whose reading end the message loop watches; each byte written makes it ready once. */
class WatchedPipe
{
public:
    explicit WatchedPipe (std::function<void()> onReady)
        : callback (std::move (onReady))
    {
        // Non-blocking ends matter for the callback below: its reading loop stops when an empty
        // pipe gives an error instead of waiting.
        if (::pipe2 (ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            ADD_FAILURE() << "no pipe";

        // The registered callback keeps this pointer, so the object must stay at its address until
        // the destructor unregisters it. That is why the test below keeps a vector of pointers to
        // pipes.
        juce::LinuxEventLoop::registerFdCallback (ends[0],
                                                  [this] (int)
                                                  {
                                                      char byte;

                                                      // The pipe is emptied because it stays ready, and
                                                      // would be served again, while a byte is left. Bytes
                                                      // written before the loop comes round are read
                                                      // together and give one callback.
                                                      while (::read (ends[0], &byte, 1) > 0)
                                                      {
                                                      }

                                                      // Comes after the emptying, so a byte written during
                                                      // the callback makes the pipe ready anew.
                                                      callback();
                                                  });
    }

    ~WatchedPipe()
    {
        // Unregistered before it is closed: a closed descriptor's number can be given out again,
        // and the loop would then watch something else.
        juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
        ::close (ends[0]);
        ::close (ends[1]);
    }

    void makeReady()
    {
        const char byte = 1;
        // The result may be ignored, since a pipe too full to take the byte is ready already.
        [[maybe_unused]] const auto written = ::write (ends[1], &byte, 1);
    }

private:
    std::array<int, 2> ends { -1, -1 };
    std::function<void()> callback;
};

} // namespace

TEST (PromptService, AnswersFollowTheScript)
{
    const ScopedScriptedPrompts scoped;
    auto& prompts = PromptService::get();
    // Shows that get() hands out the scripted service itself, so the answers queued below reach
    // these prompts.
    ASSERT_EQ (&prompts, &*scoped);

    // The script is used up in order, one button index for each question.
    testAccess (*scoped).answerQuestion (1);
    testAccess (*scoped).answerQuestion (2);
    testAccess (*scoped).answerQuestion (7);

    std::vector<int> answers;
    const auto take = [&] (int button) { answers.push_back (button); };
    // This notes OK as 1 and Cancel as 0, the reverse of the button indices. The scripted button 1
    // of the first prompt is Cancel and lands as 0, and the first button chosen at the end is OK
    // and lands as 1.
    const auto takeOk = [&] (bool ok) { answers.push_back (ok ? 1 : 0); };

    prompts.askOkCancel (PromptService::Icon::warning, "Korvala", "Load anyway?", "OK", "Cancel", takeOk);
    prompts.askQuestion (PromptService::Icon::question, "Save", "Save changes?", { "Save", "Don't Save", "Cancel" },
                         take);
    // An answer naming no button reads as a prompt closed without one.
    prompts.askQuestion (PromptService::Icon::none, "t", "m", { "A", "B" }, take);
    // With the script used up, the first button is chosen.
    prompts.askOkCancel (PromptService::Icon::none, "t", "m", "OK", "Cancel", takeOk);
    // Button 1 gives Cancel, so 0; button 2 is passed on as 2; button 7 of a prompt with two gives
    // -1; and the empty script chooses OK, so 1.
    EXPECT_EQ (answers, (std::vector<int> { 0, 2, -1, 1 }));

    const auto& records = testAccess (*scoped).getRecords();
    // The prompt asked after the script ran out is recorded as well.
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[0].title, "Korvala");
    EXPECT_EQ (records[0].message, "Load anyway?");
    EXPECT_EQ (records[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (records[0].buttons, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_EQ (records[1].buttons, juce::StringArray ({ "Save", "Don't Save", "Cancel" }));
}

TEST (PromptService, ChoosersAnswerFilesOrCancel)
{
    const ScopedScriptedPrompts scoped;
    auto& prompts = PromptService::get();
    const juce::File chosen ("/tmp/some session.vexamix");

    std::vector<juce::File> answers;
    const auto take = [&] (const juce::File& file) { answers.push_back (file); };

    // One file for three choosers: the first takes it, and the others are cancelled with an empty
    // File. A used-up script thus cancels a chooser, whereas it presses the first button of a
    // question.
    testAccess (*scoped).answerChooser (chosen);
    prompts.chooseFileToOpen ("Open Session", {}, "*.vexamix", take);
    prompts.chooseFileToSave ("Save Session", {}, "*.vexamix", take);
    testAccess (prompts).chooseFolder ("Folder", {}, take);
    EXPECT_EQ (answers, (std::vector<juce::File> { chosen, {}, {} }));

    const auto& records = testAccess (*scoped).getRecords();
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].kind, ScriptedPromptService::Kind::fileToOpen);
    EXPECT_EQ (records[1].kind, ScriptedPromptService::Kind::fileToSave);
    EXPECT_EQ (records[2].kind, ScriptedPromptService::Kind::folder);
}

// A progress prompt is open until its owner says the work is done; a scripted one too.
TEST (PromptService, AProgressIsOpenUntilItsOwnerFinishesIt)
{
    const ScopedScriptedPrompts scoped;
    EXPECT_FALSE (PromptService::isShowingPrompt());

    std::vector<bool> ended;
    // The caller gets only a weak pointer, so it has to lock it before use and finds nothing once
    // the prompt has ended.
    const auto progress = PromptService::get().showProgress ("Connecting to Tolvane...", {},
                                                             [&] (bool fromOutside) { ended.push_back (fromOutside); });
    // Running the loop shows that a scripted progress does not end by itself.
    pumpMessagesToSeeNothingHappens (30);
    EXPECT_TRUE (PromptService::isShowingPrompt());
    EXPECT_TRUE (ended.empty());

    ASSERT_NE (progress.lock(), nullptr);
    progress.lock()->finish();
    // Compared without running the loop again, so the completion has to run before finish returns.
    EXPECT_EQ (ended, std::vector<bool> { false }) << "its owner ended it";
    EXPECT_TRUE (progress.expired());
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_EQ (testAccess (*scoped).getRecords().at (0).title, "Connecting to Tolvane...");
    // Nothing is left open for the script to finish.
    EXPECT_FALSE (testAccess (*scoped).finishProgress());
}

TEST (PromptService, WithoutAnInstalledServiceNothingShowsAndNothingBlocks)
{
    // With a null service get() still gives a usable object, the plain PromptService.
    const ScopedInstall withoutService (&PromptService::install, nullptr);
    auto& prompts = PromptService::get();
    // typeid of a reference gives the type of the object behind it, so a derived service would
    // fail here.
    EXPECT_EQ (typeid (prompts), typeid (PromptService));

    // Set from the message loop, to show that the loop still runs while prompts are about.
    std::atomic<bool> finished { false };
    juce::MessageManager::callAsync ([&] { finished = true; });

    std::vector<int> answers;
    bool ended = false;
    testing::internal::CaptureStdout();
    prompts.askQuestion (PromptService::Icon::warning, "Korvala", "Go on?", { "Go", "Stop" },
                         [&] (int button) { answers.push_back (button); });
    prompts.askToSaveModifiedSession ("Live", "Save Live?", { "Save", "Don't Save", "Cancel" },
                                      [&] (int button) { answers.push_back (button); });
    // The message is empty, so only the title is printed, with no colon after it.
    const auto working = prompts.showProgress ("Working", {}, [&] (bool) { ended = true; });
    // The finish is queued so that the loop ends the prompt. The callback holds a copy of the weak
    // pointer, which does not keep the prompt alive by itself.
    juce::MessageManager::callAsync (
        [working]
        {
            if (const auto open = working.lock())
                open->finish();
        });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ended; }));
    const auto printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ (answers, (std::vector<int> { -1, 2 })) << "closed without a button; Cancel";
    // The title "Session Modified" comes from the service, as the caller passed only the session's
    // name and the message.
    EXPECT_EQ (printed, "***** Korvala: Go on?\n***** Session Modified: Save Live?\n***** Working\n");
    EXPECT_TRUE (finished);
    int cancelled = 0;
    const auto count = [&] (const juce::File& file) { cancelled += file == juce::File() ? 1 : 0; };
    prompts.chooseFileToOpen ("Open", {}, "*.vexamix", count);
    prompts.chooseFileToSave ("Save", {}, "*.vexamix", count);
    testAccess (prompts).chooseFolder ("Folder", {}, count);
    // Checked with no run of the loop in between, so each chooser must have been cancelled before
    // its call returned.
    EXPECT_EQ (cancelled, 3);
}

// Without a display no one reads a question, so each one the program asks takes the answer that leaves the units,
// the session and the files as they are: its Cancel, or no button where every button acts.
TEST (PromptService, WithoutADisplayEveryQuestionOfTheProgramTakesTheAnswerThatChangesNothing)
{
    // One value for each way of asking, and the switch below turns it into the call.
    enum Call
    {
        okCancel,
        question,
        saveModified,
        ownWindow
    };

    struct Question
    {
        const char* asker;
        Call call;
        juce::StringArray buttons;
        int answer; // a button index; -1 none
    };

    // The expected index follows from the buttons. With a Cancel it is Cancel's place, which
    // differs between the rows: 1 for OK and Cancel, 0 for Cancel, Replace and Append. A lone OK
    // gives 0, as there is nothing to choose. Retry and Quit Without Saving both act, so the
    // answer is -1. A new question of the program belongs here with its real buttons in their real
    // order.
    const Question questions[] = {
        { "+48V enabled in the session being loaded", okCancel, { "OK", "Cancel" }, 1 },
        { "a session saved by a newer version", okCancel, { "OK", "Cancel" }, 1 },
        { "Save As under the name the quit writes", okCancel, { "Save", "Cancel" }, 1 },
        { "enter mixdown mode", okCancel, { "OK", "Cancel" }, 1 },
        { "pass-through mode changes the I/O configuration", okCancel, { "Continue", "Cancel" }, 1 },
        { "a unit's tab dragged changes the I/O configuration", question, { "Continue", "Cancel" }, 1 },
        { "the mixdown mode notice", question, { "OK" }, 0 },
        { "a FireWire interrupt", question, { "OK" }, 0 },
        { "the session could not be saved at quit", question, { "Retry", "Quit Without Saving" }, -1 },
        { "save the modified session first", saveModified, { "Save", "Don't Save", "Cancel" }, 2 },
        { "the rack's quit and deletes", ownWindow, { "Cancel", "OK" }, 0 },
        { "the rack's unsaved snapshot", ownWindow, { "Don't Save", "Cancel", "Save" }, 1 },
        { "the rack's import into a set", ownWindow, { "Cancel", "Replace", "Append" }, 0 },
        { "the rack's notices", ownWindow, { "OK" }, 0 },
    };

    const ScopedInstall withoutService (&PromptService::install, nullptr);
    auto& prompts = PromptService::get();
    // One list for each question, so that no answer and two answers both show as errors.
    std::vector<std::vector<int>> heard;
    testing::internal::CaptureStdout();

    for (const auto& asked : questions)
    {
        // The reference lasts only until the next emplace_back, which may move the lists. This
        // relies on the answer coming before the next question is asked.
        auto& answers = heard.emplace_back();
        const auto take = [&answers] (int button) { answers.push_back (button); };

        switch (asked.call)
        {
            case okCancel:
                // The yes or no is turned back into a button index, 0 for OK and 1 for Cancel, so
                // that it can be compared with the table.
                prompts.askOkCancel (PromptService::Icon::warning, "Korvala", asked.asker, asked.buttons[0],
                                     asked.buttons[1], [&answers] (bool ok) { answers.push_back (ok ? 0 : 1); });
                break;
            case question:
                prompts.askQuestion (PromptService::Icon::warning, "Korvala", asked.asker, asked.buttons, take);
                break;
            case saveModified: prompts.askToSaveModifiedSession ("Live", asked.asker, asked.buttons, take); break;
            case ownWindow:
                // The first argument would build the window. It must not be called without a
                // display, so being called is itself the failure.
                prompts.askQuestionInOwnWindow ([] (PromptService::ReplyPtr) { ADD_FAILURE() << "no window to show"; },
                                                PromptService::Icon::question, "Korvala", asked.asker, asked.buttons,
                                                take);
                break;
        }
    }

    const juce::String printed (testing::internal::GetCapturedStdout());

    // The lists were added in the order of the table, so the same index finds the question and its
    // answers.
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ (heard[i], std::vector<int> { questions[i].answer }) << questions[i].asker;

    EXPECT_TRUE (printed.contains ("***** Korvala: +48V enabled in the session being loaded\n")) << printed;
    EXPECT_FALSE (PromptService::isShowingPrompt());
}

namespace
{
/** A service whose prompts stay open until the test answers them, as windows do. */
class HeldPrompts : public PromptService
{
public:
    // In the order of asking. Answered replies stay in the list too, so an index remains valid
    // until the list is cleared.
    std::vector<ReplyPtr> replies;
    // Raised by the close callback of a reply, so it counts closed prompts and not answers.
    int windowsClosed = 0;

protected:
    // OK and Cancel prompts arrive here as well as questions, which is why overriding this and the
    // file chooser covers the prompts used below.
    void runQuestion (Icon, const juce::String&, const juce::String&, const juce::StringArray&, ReplyPtr reply) override
    {
        hold (std::move (reply));
    }

    void runFileToOpen (const juce::String&, const juce::File&, const juce::String&, ReplyPtr reply) override
    {
        hold (std::move (reply));
    }

private:
    void hold (ReplyPtr reply)
    {
        // Has to be set before the reply is moved into the list. It keeps a pointer to this
        // service, which owns the list.
        reply->onClose ([this] { ++windowsClosed; });
        replies.push_back (std::move (reply));
    }
};
} // namespace

// The answer comes once, through the completion, whenever the prompt is answered; one answered again, or closed
// from outside afterwards, says nothing more. A quit closes what is still open as Cancel, the prompts a completion
// opens meanwhile too.
TEST (PromptService, AnswersComeOnceThroughTheCompletionAndAQuitClosesWhatIsOpenAsCancel)
{
    auto owned = std::make_unique<HeldPrompts>();
    // Ownership passes to the installed scope on the next line, so this pointer is good only as
    // long as that scope lasts.
    auto* held = owned.get();
    const ScopedInstall installed (&PromptService::install, std::move (owned));
    auto& prompts = PromptService::get();
    std::vector<juce::String> heard;

    prompts.askQuestion (PromptService::Icon::none, "t", "m", { "Retry", "Quit Without Saving" },
                         [&] (int button) { heard.push_back ("question " + juce::String (button)); });
    EXPECT_TRUE (heard.empty()) << "the call returns before the answer";
    EXPECT_TRUE (PromptService::isShowingPrompt());

    held->replies[0]->answer (1);
    // The second answer must be dropped, and not replace the first or be heard after it.
    held->replies[0]->answer (0);
    EXPECT_EQ (heard, (std::vector<juce::String> { "question 1" }));
    EXPECT_FALSE (PromptService::isShowingPrompt());

    prompts.askOkCancel (PromptService::Icon::none, "t", "m", "OK", "Cancel",
                         [&] (bool ok)
                         {
                             heard.push_back (ok ? "ok" : "cancel");
                             // A completion that asks again, as a Save that goes through Save As does.
                             prompts.chooseFileToOpen ("Open", {}, "*.vexamix",
                                                       [&] (const juce::File& file)
                                                       { heard.push_back ("chooser " + file.getFullPathName()); });
                         });
    // Asked last but heard first below, because a quit closes the newest prompt before the older
    // ones.
    prompts.askQuestion (PromptService::Icon::none, "t", "m", { "Retry", "Quit Without Saving" },
                         [&] (int button) { heard.push_back ("question " + juce::String (button)); });

    PromptService::closeOpenPrompts();
    // The question has no Cancel, so closing it gives -1. Then the OK and Cancel prompt is
    // cancelled, and its completion opens a chooser, which the same call must close too; an empty
    // File has an empty path, hence the bare "chooser ".
    EXPECT_EQ (heard, (std::vector<juce::String> { "question 1", "question -1", "cancel", "chooser " }));
    // The question answered at the start, the two prompts open at the quit and the chooser opened
    // during it.
    EXPECT_EQ (held->windowsClosed, 4) << "each prompt's window closes once, however it was answered";
    EXPECT_FALSE (PromptService::isShowingPrompt());

    // A prompt whose service dropped it unanswered answers as its Cancel, so no caller waits for ever; a chooser
    // hears it cancelled.
    heard.clear();
    prompts.askQuestion (PromptService::Icon::none, "t", "m", { "OK", "Cancel" },
                         [&] (int button) { heard.push_back ("question " + juce::String (button)); });
    prompts.chooseFileToOpen ("Open", {}, "*.vexamix",
                              [&] (const juce::File& file) { heard.push_back ("chooser " + file.getFullPathName()); });
    // Dropping a reply is what answers it. The four earlier replies are still in the list, but
    // they were answered and say nothing as they go.
    held->replies.clear();
    // Cancel is button 1 here, so the dropped question gives 1 and not -1.
    EXPECT_EQ (heard, (std::vector<juce::String> { "question 1", "chooser " }));
    EXPECT_FALSE (PromptService::isShowingPrompt());
}

// A progress prompt a quit closes tells its owner so, once; the owner's finish afterwards finds nothing open.
TEST (PromptService, AProgressClosedByAQuitEndsOnceAsClosedFromOutside)
{
    // Declared outside the block because the removal of the service at its end must not reach the
    // completion, and a second entry would show that it did.
    std::vector<bool> ended;

    {
        const ScopedInstall windowless (&PromptService::install, std::make_unique<PromptService>());
        const auto progress = PromptService::get().showProgress (
            "Connecting to Tolvane...", {}, [&] (bool fromOutside) { ended.push_back (fromOutside); });

        PromptService::closeOpenPrompts();
        // The prompt was ended by closeOpenPrompts and not by finish, so the completion hears
        // true, and before the call returns.
        EXPECT_EQ (ended, std::vector<bool> { true }) << "the completion tells a quit from the end of the work";
        EXPECT_TRUE (progress.expired());
    }

    EXPECT_EQ (ended.size(), 1u) << "the service's removal ends nothing again";
}

// A progress prompt opened from a callback of the loop's pass, while another descriptor is ready in the same pass:
// the call returns at once, the pass goes on and calls the other one's callback once, and the prompt ends through
// its completion once the descriptors it waits for have been served by the ordinary loop.
TEST (PromptService, APromptOpenedFromADispatchedCallbackReturnsAtOnceAndAnswersThroughItsCompletion)
{
    // The program's own windowless prompts, as without a display.
    const ScopedInstall windowless (&PromptService::install, std::make_unique<PromptService>());
    constexpr int kInner = 100;
    int innerServed = 0;
    int secondServed = 0;
    // Stays at -1 unless the first pipe's callback ran to its end, so the 0 expected below also
    // proves that showProgress returned.
    int innerServedAtReturn = -1;
    int promptsEnded = 0;
    std::vector<std::unique_ptr<WatchedPipe>> inner;

    // Empty until the first pipe's callback opens the prompt. The inner callbacks refer to this
    // variable and so see the value set later.
    std::weak_ptr<PromptService::Reply> working;

    for (int i = 0; i < kInner; ++i)
        inner.push_back (std::make_unique<WatchedPipe> (
            [&]
            {
                // Only the last of the hundred pipes finishes the prompt, so it can end only after
                // they have been served.
                if (++innerServed == kInner)
                    if (const auto open = working.lock())
                        open->finish();
            }));

    WatchedPipe first (
        [&]
        {
            // Made ready before the prompt opens, so that a loop run inside showProgress would
            // have something to serve and would raise the count taken below.
            for (auto& pipe : inner)
                pipe->makeReady();

            working = PromptService::get().showProgress ("Working", "Serving", [&] (bool) { ++promptsEnded; });
            // Taken straight after the call: a value above 0 would mean that the prompt ran the
            // loop itself.
            innerServedAtReturn = innerServed;
        });
    WatchedPipe second ([&] { ++secondServed; });

    // Both pipes are made ready before the loop runs, so the second is already waiting while the
    // first one's callback opens the prompt.
    first.makeReady();
    second.makeReady();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return promptsEnded > 0; }));
    EXPECT_EQ (innerServedAtReturn, 0) << "the prompt served nothing before returning";
    EXPECT_EQ (innerServed, kInner);
    EXPECT_FALSE (PromptService::isShowingPrompt());
    // Gives the loop time for a second call of the other pipe's callback or a second end of the
    // prompt, either of which the counts below would show.
    pumpMessagesToSeeNothingHappens (10);
    EXPECT_EQ (secondServed, 1);
    EXPECT_EQ (promptsEnded, 1);
}
