#include "MessagePump.h"
#include "TempHome.h"
#include "XInput.h"

#include "ui/prompt/FileChooserWindow.h"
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

/** Closes a modal window that stays up for 30 s, so a test never hangs on one. */
class ModalWatchdog : private juce::Timer
{
public:
    ModalWatchdog() { startTimer (100); }

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        ticks = modal == nullptr ? 0 : ticks + 1;

        if (modal != nullptr && ticks > 300)
            modal->exitModalState (0);
    }

    int ticks = 0;
};

/** Once a modal window of type T is up, runs an action on it once; from the message loop, so inside the window's
    own loop. */
template <typename T>
class WhenModal : private juce::Timer
{
public:
    explicit WhenModal (std::function<void (T&)> actionToRun)
        : action (std::move (actionToRun))
    {
        startTimer (10);
    }

    bool hasRun() const noexcept { return ran; }

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (auto* target = dynamic_cast<T*> (modal); target != nullptr && target->isShowing() && ! ran)
        {
            ran = true;
            action (*target);
        }
    }

    std::function<void (T&)> action;
    bool ran = false;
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
    int polls = 0;

    // A window left open would keep the modal loop, and this test, running until ctest's timeout.
    PromptService::get().showProgressUntil ("Connecting to Tolvane...", {}, [&] { return ++polls >= 3; });

    EXPECT_EQ (polls, 3) << "the window ends at the poll that finds the work finished";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// The keys are on their way through the X server as the chooser appears, to the window the user worked in, as
// when a user picks Save Session As and types at once; the window system's focus for the chooser comes later.
TEST (JucePromptService, KeysTypedAsAFileChooserAppearsReachItsNameField)
{
    const ScopedJucePrompts prompts;
    const ModalWatchdog watchdog;
    const TempHome home;
    const auto folder = home.getHome();
    ASSERT_TRUE (folder.getChildFile ("Session.vexamix").replaceWithText ("kept"));
    ASSERT_TRUE (folder.getChildFile ("Show0.vexamix").replaceWithText ("earlier"));

    juce::Component window;
    window.setBounds (0, 0, 800, 600);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    XInput input;
    ASSERT_TRUE (input.isOpen());

    const auto saveAs = [&]
    {
        return PromptService::get()
            .chooseFileToSave ("Save session file as:", folder.getChildFile ("Session.vexamix"), "*.vexamix")
            .getFileName();
    };

    input.type ("Show1");
    input.key ("Return");
    EXPECT_EQ (saveAs(), "Show1") << "the typed name replaces the one offered";

    {
        // The first key, then the window system's focus: the keys after it go on after the first.
        WhenModal<FileChooserWindow> lateFocus (
            [&] (FileChooserWindow& chooser)
            {
                input.type ("S");
                ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser.getNameField()->getText() == "S"; }));
                chooser.getPeer()->handleFocusGain();
                input.type ("how2");
                input.key ("Return");
            });
        EXPECT_EQ (saveAs(), "Show2");
        EXPECT_TRUE (lateFocus.hasRun());
    }

    {
        // "New Folder" asks for a name that is typed the same way, and the chooser takes typing again after it.
        WhenModal<FileChooserWindow> newFolder (
            [&] (FileChooserWindow& chooser)
            {
                input.type ("Set A");
                input.key ("Return");
                EXPECT_TRUE (chooser.createFolder());
                input.type ("Show3");
                input.key ("Return");
            });
        EXPECT_EQ (saveAs(), "Show3");
        EXPECT_TRUE (newFolder.hasRun());
        EXPECT_TRUE (folder.getChildFile ("Set A").isDirectory());
    }

    // Back in the window the user works in, a name typed as the open chooser appears opens that file.
    window.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    input.type ("Show0.vexamix");
    input.key ("Return");
    EXPECT_EQ (
        PromptService::get().chooseFileToOpen ("Choose a session file to open:", folder, "*.vexamix").getFullPathName(),
        folder.getChildFile ("Show0.vexamix").getFullPathName())
        << "a typed name opens that file";
    EXPECT_EQ (folder.getChildFile ("Session.vexamix").loadFileAsString(), "kept");
}
