#include "platform/prompt/ScriptedPromptService.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <typeinfo>

namespace
{
/** Installs a fresh scripted service for one test and puts the previous one back afterwards. */
class ScopedScript
{
public:
    ScopedScript()
    {
        auto owned = std::make_unique<ScriptedPromptService>();
        script = owned.get();
        previous = PromptService::install (std::move (owned));
    }

    ~ScopedScript() { PromptService::install (std::move (previous)); }

    ScriptedPromptService* script;

private:
    std::unique_ptr<PromptService> previous;
};
} // namespace

TEST (PromptService, AnswersFollowTheScript)
{
    ScopedScript scoped;
    auto& prompts = PromptService::get();
    ASSERT_EQ (&prompts, scoped.script);

    scoped.script->answerQuestion (1);
    scoped.script->answerQuestion (2);
    scoped.script->answerQuestion (7);

    EXPECT_FALSE (prompts.askOkCancel (PromptService::Icon::warning, "Korvala", "Load anyway?"));
    EXPECT_EQ (prompts.askQuestion (PromptService::Icon::question, "Save", "Save changes?",
                                    { "Save", "Don't Save", "Cancel" }),
               2);

    // An answer naming no button reads as a prompt closed without one.
    EXPECT_EQ (prompts.askQuestion (PromptService::Icon::none, "t", "m", { "A", "B" }), -1);

    // With the script used up, the first button is chosen.
    EXPECT_TRUE (prompts.askOkCancel (PromptService::Icon::none, "t", "m"));

    const auto& records = scoped.script->getRecords();
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[0].title, "Korvala");
    EXPECT_EQ (records[0].message, "Load anyway?");
    EXPECT_EQ (records[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (records[0].buttons, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_EQ (records[1].buttons, juce::StringArray ({ "Save", "Don't Save", "Cancel" }));
}

TEST (PromptService, ChoosersAnswerFilesOrCancel)
{
    ScopedScript scoped;
    auto& prompts = PromptService::get();
    const juce::File chosen ("/tmp/some session.vexamix");

    scoped.script->answerChooser (chosen);
    EXPECT_EQ (prompts.chooseFileToOpen ("Open Session", {}, "*.vexamix"), chosen);
    EXPECT_EQ (prompts.chooseFileToSave ("Save Session", {}, "*.vexamix"), juce::File());
    EXPECT_EQ (prompts.chooseFolder ("Folder", {}), juce::File());

    const auto& records = scoped.script->getRecords();
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].kind, ScriptedPromptService::Kind::fileToOpen);
    EXPECT_EQ (records[1].kind, ScriptedPromptService::Kind::fileToSave);
    EXPECT_EQ (records[2].kind, ScriptedPromptService::Kind::folder);
}

TEST (PromptService, KnowsWhileAPromptIsOpen)
{
    ScopedScript scoped;
    EXPECT_FALSE (PromptService::isShowingPrompt());

    bool openDuringProgress = false;
    int polls = 0;
    PromptService::get().showProgressUntil ("Connecting to Tolvane...", {},
                                            [&]
                                            {
                                                openDuringProgress = PromptService::isShowingPrompt();
                                                return ++polls == 3;
                                            });

    EXPECT_TRUE (openDuringProgress);
    EXPECT_EQ (polls, 3);
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_EQ (scoped.script->getRecords().at (0).title, "Connecting to Tolvane...");
}

TEST (PromptService, ProgressEndsWhenWorkPostedToTheMessageThreadSaysSo)
{
    ScopedScript scoped;
    std::atomic<bool> finished { false };

    // Delivered only by the progress's own message loop, whenever the thread posts it.
    juce::Thread::launch ([&] { juce::MessageManager::callAsync ([&] { finished = true; }); });

    PromptService::get().showProgressUntil ("Working", {}, [&] { return finished.load(); });
    EXPECT_TRUE (finished);
}

TEST (PromptService, WithoutAnInstalledServiceNothingShowsAndNothingBlocks)
{
    auto previous = PromptService::install (nullptr);
    auto& prompts = PromptService::get();
    EXPECT_EQ (typeid (prompts), typeid (PromptService));

    std::atomic<bool> finished { false };
    juce::MessageManager::callAsync ([&] { finished = true; });

    testing::internal::CaptureStdout();
    EXPECT_EQ (prompts.askQuestion (PromptService::Icon::warning, "Korvala", "Go on?", { "Go", "Stop" }), 0);
    EXPECT_EQ (prompts.askToSaveModifiedSession ("Live", "Save Live?", { "Save", "Don't Save", "Cancel" }), 0);
    prompts.showProgressUntil ("Working", {}, [&] { return finished.load(); });
    const auto printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ (printed, "***** Korvala: Go on?\n***** : Save Live?\n***** Working\n");
    EXPECT_TRUE (finished);
    EXPECT_EQ (prompts.chooseFileToOpen ("Open", {}, "*.vexamix"), juce::File());
    EXPECT_EQ (prompts.chooseFileToSave ("Save", {}, "*.vexamix"), juce::File());
    EXPECT_EQ (prompts.chooseFolder ("Folder", {}), juce::File());

    PromptService::install (std::move (previous));
}
