#include "ui/prompt/JucePromptService.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Presses a button of the alert window once it is the modal component. */
class ButtonPresser : private juce::Timer
{
public:
    explicit ButtonPresser (juce::String text)
        : buttonText (std::move (text))
    {
        startTimer (20);
    }

    juce::String seenTitle;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        if (alert == nullptr)
            return;

        for (auto* child : alert->getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getButtonText() == buttonText)
            {
                stopTimer();
                seenTitle = alert->getName();
                button->triggerClick();
                return;
            }
        }

        // Never hang the run: close the window without a button when the one asked for is not there.
        if (++ticks > 100)
        {
            stopTimer();
            alert->exitModalState (0);
        }
    }

    juce::String buttonText;
    int ticks = 0;
};

class ScopedJucePrompts
{
public:
    ScopedJucePrompts()
        : previous (PromptService::install (std::make_unique<JucePromptService>()))
    {
    }
    ~ScopedJucePrompts() { PromptService::install (std::move (previous)); }

private:
    std::unique_ptr<PromptService> previous;
};
} // namespace

TEST (JucePromptService, AnswersTheButtonTheUserPressed)
{
    const ScopedJucePrompts prompts;

    const struct
    {
        const char* pressed;
        int expected;
    } cases[] = { { "Save", 0 }, { "Don't Save", 1 }, { "Cancel", 2 } };

    for (const auto& c : cases)
    {
        ButtonPresser presser (c.pressed);
        EXPECT_EQ (PromptService::get().askQuestion (PromptService::Icon::question, "Korvala", "Save changes?",
                                                     { "Save", "Don't Save", "Cancel" }),
                   c.expected);
        EXPECT_EQ (presser.seenTitle, "Korvala");
    }
}

TEST (JucePromptService, ProgressWindowClosesWhenFinished)
{
    const ScopedJucePrompts prompts;
    const auto start = juce::Time::getMillisecondCounter();
    int polls = 0;

    PromptService::get().showProgressUntil ("Connecting to Tolvane...", {}, [&] { return ++polls >= 3; });

    EXPECT_GE (polls, 3);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 5000u);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
