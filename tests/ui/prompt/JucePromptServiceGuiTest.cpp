#include "tests/ui/UiTestAccess.h"
#include "AwaitAnswer.h"
#include "MessagePump.h"
#include "QuestionByKeys.h"
#include "tests/ui/ControlTestSupport.h"
#include "TempHome.h"
#include "XInput.h"

#include "ui/look/VexaLookAndFeel.h"
#include "ui/prompt/FileChooserWindow.h"
#include "ui/prompt/JucePromptService.h"
#include "ui/prompt/ProgressWindow.h"
#include "ui/prompt/QuestionWindow.h"
#include "ui/settings/SessionHasBeenModifiedDialog.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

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
    ScopedInstall<std::unique_ptr<PromptService>> prompts { &PromptService::install,
                                                            std::make_unique<JucePromptService>() };
};

/** The program's look, with its focus ring, for every window made meanwhile. */
class ScopedProgramLook
{
public:
    ScopedProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~ScopedProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

private:
    VexaLookAndFeel look;
};

/** The window the user works in, on screen with the keyboard focus. */
class WorkWindow : public juce::Component
{
public:
    WorkWindow()
    {
        setBounds (0, 0, 800, 600);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
    }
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
        EXPECT_EQ (awaitAnswer<int> (
                       [] (std::function<void (int)> answered)
                       {
                           PromptService::get().askQuestion (PromptService::Icon::question, "Korvala", "Save changes?",
                                                             { "Save", "Don't Save", "Cancel" }, answered);
                       }),
                   c.expected);
        EXPECT_EQ (presser.seenTitle, "Korvala");
    }
}

// A question asked from inside a dispatched message (a click from the UI-automation port, say) returns at once:
// the messages posted after it run while it is open, and its answer comes later through its completion.
TEST (JucePromptService, AQuestionAskedInsideADispatchedMessageReturnsAtOnceAndAnswersLater)
{
    const ScopedJucePrompts prompts;
    const ModalWatchdog watchdog;
    std::vector<juce::String> events;
    int answer = -2;

    juce::MessageManager::callAsync (
        [&]
        {
            PromptService::get().askQuestion (PromptService::Icon::question, "Korvala", "Save changes?",
                                              { "Save", "Don't Save", "Cancel" },
                                              [&] (int button)
                                              {
                                                  events.push_back ("answered");
                                                  answer = button;
                                              });
            events.push_back (PromptService::isShowingPrompt() ? "returned open" : "returned closed");
        });
    juce::MessageManager::callAsync ([&] { events.push_back ("next message"); });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return events.size() == 2; }));
    EXPECT_EQ (events, (std::vector<juce::String> { "returned open", "next message" }));
    EXPECT_NE (dynamic_cast<QuestionWindow*> (juce::Component::getCurrentlyModalComponent()), nullptr);

    ButtonPresser presser ("Don't Save");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answer != -2; }));
    EXPECT_EQ (answer, 1);
    EXPECT_EQ (events.back(), "answered");
    EXPECT_FALSE (PromptService::isShowingPrompt());

    // Closed from outside, as a quit closes it, the question answers Cancel at once and its window goes.
    PromptService::get().askQuestion (PromptService::Icon::question, "Korvala", "Save changes?",
                                      { "Save", "Don't Save", "Cancel" }, [&] (int button) { answer = button; });
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    PromptService::closeOpenPrompts();
    EXPECT_EQ (answer, 2);
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

// Every question the mixer window asks, with its buttons as the program gives them.
TEST (JucePromptService, EveryQuestionIsAnsweredByKeyboardWithEscapeAsCancel)
{
    const ScopedJucePrompts prompts;
    const ScopedProgramLook look;
    const ModalWatchdog watchdog;
    WorkWindow window;
    XInput input;
    ASSERT_TRUE (input.isOpen());
    SessionHasBeenModifiedDialog::installInPromptService();

    const auto asked = [] (const juce::String& title, const juce::StringArray& buttons)
    {
        return [title, buttons]
        {
            const auto answer = awaitAnswer<int> (
                [&] (std::function<void (int)> answered)
                {
                    PromptService::get().askQuestion (PromptService::Icon::warning, title, "The question's message.",
                                                      buttons, answered);
                });
            return answer >= 0 ? buttons[answer] : juce::String();
        };
    };

    const juce::StringArray okCancel { "OK", "Cancel" }, continueCancel { "Continue", "Cancel" };
    const QuestionByKeys::Question questions[] = {
        { "message", { "OK" }, "OK", "OK", asked ("Session Not Opened", { "OK" }) },
        { "phantom-power",
          { "Cancel", "OK" },
          "Cancel",
          "Cancel",
          asked ("+48V Enabled In Session", { "Cancel", "OK" }) },
        { "mixdown-mode", okCancel, "OK", "Cancel", asked ("Korvala - Enter Mixdown Mode", okCancel) },
        { "newer-session", okCancel, "OK", "Cancel", asked ("Korvala", okCancel) },
        { "io-configuration", continueCancel, "Continue", "Cancel", asked ("Korvala", continueCancel) },
        { "replace-at-quit", { "Save", "Cancel" }, "Save", "Cancel", asked ("Replace at Quit?", { "Save", "Cancel" }) },
        { "save-failed-at-quit",
          { "Retry", "Quit Without Saving" },
          "Retry",
          {},
          asked ("The Session Could Not Be Saved", { "Retry", "Quit Without Saving" }) },
        { "session-modified",
          { "Don't Save", "Cancel", "Save" },
          "Save",
          "Cancel",
          []
          {
              const juce::StringArray buttons { "Save", "Don't Save", "Cancel" };
              return buttons[awaitAnswer<int> (
                  [&] (std::function<void (int)> answered)
                  { PromptService::get().askToSaveModifiedSession ("Live Set", {}, buttons, answered); })];
          } },
    };

    for (const auto& question : questions)
        QuestionByKeys::check (input, window, question, "mixer-question-");

    JucePromptService::setSaveModifiedSessionDialog ({});
}

// A message needs no answer: it shows and returns at once, holds up nothing that waits for a prompt, and one
// already on screen is not shown twice; OK closes it.
TEST (JucePromptService, AMessageShowsWithoutWaitingForItsReader)
{
    const ScopedJucePrompts prompts;
    const ModalWatchdog watchdog;
    ButtonPresser presser ("OK");
    const auto alerts = []
    {
        int count = 0;

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i));
                alert != nullptr && alert->isShowing())
                ++count;

        return count;
    };

    for (int i = 0; i < 2; ++i)
        PromptService::get().showMessage (PromptService::Icon::warning, "Unable to launch Gaugewell", "No such tool.");

    EXPECT_EQ (alerts(), 1) << "the message is on screen once as the call returns";
    EXPECT_FALSE (PromptService::isShowingPrompt());

    EXPECT_TRUE (pumpMessagesUntil ([&] { return alerts() == 0; }));
    EXPECT_EQ (presser.seenTitle, "Unable to launch Gaugewell");
}

TEST (JucePromptService, ProgressWindowClosesWhenFinished)
{
    const ScopedJucePrompts prompts;

    std::optional<bool> fromOutside;
    const auto ended = [&] (bool closedFromOutside) { fromOutside = closedFromOutside; };
    const auto progress = PromptService::get().showProgress ("Connecting to Tolvane...", {}, ended);
    ASSERT_TRUE (pumpMessagesUntil (
        [] { return dynamic_cast<ProgressWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));

    // Told that the work is done, the window closes at once.
    ASSERT_NE (progress.lock(), nullptr);
    progress.lock()->finish();
    ASSERT_TRUE (fromOutside.has_value());
    EXPECT_FALSE (*fromOutside);
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    // Escape closes the window before its work has finished: its user ended it, not a quit.
    fromOutside.reset();
    PromptService::get().showProgress ("Connecting to Tolvane...", {}, ended);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component::getCurrentlyModalComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fromOutside.has_value(); }));
    EXPECT_FALSE (*fromOutside);
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

// What the user does in the program's other windows while a progress window is up cannot be carried out; each
// click, key and wheel move is refused where the user sees it: the window it was meant for stays as it was and
// the progress window says that it was not taken.
TEST (JucePromptService, InputForOtherWindowsDuringProgressIsRefusedVisibly)
{
    const ScopedJucePrompts prompts;
    const ModalWatchdog watchdog;

    struct Window : public juce::Component
    {
        Window()
        {
            for (auto* control : std::initializer_list<juce::Component*> { &mute, &field, &fader })
                addAndMakeVisible (control);

            mute.setBounds (20, 20, 80, 40);
            field.setBounds (20, 80, 200, 30);
            fader.setBounds (20, 130, 200, 40);
            fader.setRange (0.0, 1.0);
            mute.onClick = [this] { ++clicks; };
        }

        juce::TextButton mute { "MUTE" };
        juce::TextEditor field;
        juce::Slider fader { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
        int clicks = 0;
    } window;

    window.setBounds (0, 0, 400, 300);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    window.field.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    XInput input;
    ASSERT_TRUE (input.isOpen());

    const std::pair<const char*, std::function<void()>> attempts[] = {
        { "click", [&] { input.click (window.mute.getScreenBounds().getCentre()); } },
        { "key", [&] { input.type ("m"); } },
        { "wheel",
          [&]
          {
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 0.5f;
              window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                                  window.fader.getBounds().getCentre().toFloat(),
                                                  juce::Time::currentTimeMillis(), wheel);
          } },
    };

    for (const auto& entry : attempts)
    {
        // Named, not bound: the lambdas below capture them.
        const auto& name = entry.first;
        const auto& attempt = entry.second;
        SCOPED_TRACE (name);
        bool finished = false;
        juce::String said;
        WhenModal<ProgressWindow> during (
            [&] (ProgressWindow& progress)
            {
                attempt();
                pumpMessagesUntil ([&] { return testAccess (progress).getShownMessage() != ""; });
                said = testAccess (progress).getShownMessage();
                snapshotOf (progress, juce::String ("progress_refusal_") + name);
                finished = true;
            });
        bool ended = false;
        const auto progress =
            PromptService::get().showProgress ("Connecting to Tolvane...", {}, [&] (bool) { ended = true; });

        ASSERT_TRUE (pumpMessagesUntil ([&] { return finished; }));
        ASSERT_NE (progress.lock(), nullptr);
        progress.lock()->finish();
        ASSERT_TRUE (ended);
        EXPECT_TRUE (during.hasRun());
        EXPECT_EQ (said, juce::String (ProgressWindow::kRefusedText)) << "the progress window says what became of it";
        EXPECT_EQ (window.clicks, 0);
        EXPECT_EQ (window.field.getText(), "");
        EXPECT_EQ (window.fader.getValue(), 0.0);
    }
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

    WorkWindow window;
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    XInput input;
    ASSERT_TRUE (input.isOpen());

    const auto saveAs = [&]
    {
        return awaitAnswer<juce::File> (
                   [&] (auto chosen)
                   {
                       PromptService::get().chooseFileToSave (
                           "Save session file as:", folder.getChildFile ("Session.vexamix"), "*.vexamix", chosen);
                   })
            .getRelativePathFrom (folder);
    };

    input.type ("Show1");
    input.key ("Return");
    EXPECT_EQ (saveAs(), "Show1.vexamix") << "the typed name replaces the one offered, with the extension";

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
        EXPECT_EQ (saveAs(), "Show2.vexamix");
        EXPECT_TRUE (lateFocus.hasRun());
    }

    {
        // A name typed, then "New Folder": the folder's name is typed into its question the same way, the chooser
        // shows the new folder, and what is typed next replaces the name typed before.
        WhenModal<FileChooserWindow> newFolder (
            [&] (FileChooserWindow& chooser)
            {
                input.type ("Show2");
                ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser.getNameField()->getText() == "Show2"; }));
                chooser.createFolder();
                input.type ("Nest");
                input.key ("Return");
                ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("Nest").isDirectory(); }));
                input.type ("Test");
                input.key ("Return");
            });
        EXPECT_EQ (saveAs(), "Nest/Test.vexamix");
        EXPECT_TRUE (newFolder.hasRun());
    }

    // Back in the window the user works in, a name typed as the open chooser appears opens that file, with or
    // without its extension.
    for (const auto* typed : { "Show0.vexamix", "Show0" })
    {
        window.toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
        input.type (typed);
        input.key ("Return");
        EXPECT_EQ (awaitAnswer<juce::File> (
                       [&] (auto chosen) {
                           PromptService::get().chooseFileToOpen ("Choose a session file to open:", folder, "*.vexamix",
                                                                  chosen);
                       })
                       .getFullPathName(),
                   folder.getChildFile ("Show0.vexamix").getFullPathName())
            << typed;
    }

    EXPECT_EQ (folder.getChildFile ("Session.vexamix").loadFileAsString(), "kept");
}

// The question comes for the file the chooser answers, whose name has the extension even when it was typed
// without; Escape is Cancel in the question and in the chooser, wherever the focus is.
TEST (JucePromptService, SaveAsAsksBeforeReplacingTheFileOfTheTypedNameAndEscapeCancels)
{
    const ScopedJucePrompts prompts;
    const ScopedProgramLook look;
    const ModalWatchdog watchdog;
    const TempHome home;
    const auto folder = home.getHome();
    const auto existing = folder.getChildFile ("Show2.vexamix");
    ASSERT_TRUE (existing.replaceWithText ("earlier"));

    WorkWindow window;
    XInput input;
    ASSERT_TRUE (input.isOpen());

    const auto saveAs = [&]
    {
        window.toFront (true);
        EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
        return awaitAnswer<juce::File> (
            [&] (auto chosen)
            {
                PromptService::get().chooseFileToSave ("Save session file as:", folder.getChildFile ("Session.vexamix"),
                                                       "*.vexamix", chosen);
            });
    };

    // The name typed without its extension; the replace question answered by a key.
    struct Case
    {
        const char* answerKey;
        juce::File expected;
    };

    for (const auto& c : { Case { "Escape", folder.getChildFile ("Show9.vexamix") }, Case { "Return", existing } })
    {
        juce::String asked;
        juce::Component::SafePointer<FileChooserWindow> chooser;
        WhenModal<FileChooserWindow> typeName (
            [&] (FileChooserWindow& shown)
            {
                chooser = &shown;
                input.type ("Show2");
                input.key ("Return");
            });
        WhenModal<QuestionWindow> answer (
            [&] (QuestionWindow& question)
            {
                asked = question.getDescription(); // the title, then the message
                input.key (c.answerKey);

                // Cancelled, the chooser is back with the name ready to be typed over.
                if (juce::String (c.answerKey) == "Escape")
                {
                    ASSERT_NE (chooser, nullptr);
                    ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser->getNameField()->hasKeyboardFocus (false); }));
                    input.type ("Show9");
                    input.key ("Return");
                }
            });
        EXPECT_EQ (saveAs(), c.expected) << c.answerKey;
        EXPECT_TRUE (asked.startsWith ("File already exists. ")) << asked;
        EXPECT_TRUE (asked.contains (existing.getFullPathName())) << asked;
    }

    // Escape with the focus in the name field, and after Tab moved it on, shown by the ring.
    for (const int tabs : { 0, 1 })
    {
        juce::Component* ringed = nullptr;
        WhenModal<FileChooserWindow> escape (
            [&] (FileChooserWindow& chooser)
            {
                ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser.getNameField()->hasKeyboardFocus (false); }));

                if (tabs > 0)
                {
                    input.key ("Tab");
                    ASSERT_TRUE (pumpMessagesUntil (
                        [&]
                        {
                            auto* focused = juce::Component::getCurrentlyFocusedComponent();
                            return focused != chooser.getNameField() && chooser.isParentOf (focused)
                                   && focused->hasFocusOutline();
                        }));
                    ringed = juce::Component::getCurrentlyFocusedComponent();
                    pumpPendingMessages();
                    snapshotOf (chooser, "mixer-chooser-tab");
                }

                input.key ("Escape");
            });
        EXPECT_EQ (saveAs(), juce::File()) << "Escape after " << tabs << " Tab";
        EXPECT_EQ (tabs > 0, ringed != nullptr);
    }

    EXPECT_EQ (existing.loadFileAsString(), "earlier");
}

// A click that an open question refuses rings the display's bell: the program's standard output, which is its
// log, gets no BEL byte for it.
TEST (JucePromptService, ARefusedClickWritesNoBellToTheStandardOutput)
{
    const ScopedJucePrompts prompts;
    const ScopedProgramLook look;
    const ModalWatchdog watchdog;
    WorkWindow window;
    XInput input;
    ASSERT_TRUE (input.isOpen());
    SessionHasBeenModifiedDialog::installInPromptService();

    // Blocked clicks still reach the desktop's mouse listeners, after the question has refused them.
    struct Presses : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++count; }
        int count = 0;
    } presses;
    juce::Desktop::getInstance().addGlobalMouseListener (&presses);

    const std::function<void()> questions[] = {
        [] {
            PromptService::get().askQuestion (PromptService::Icon::warning, "Korvala", "Go on?", { "OK", "Cancel" },
                                              {});
        },
        [] {
            PromptService::get().askToSaveModifiedSession ("Live Set", {}, { "Save", "Don't Save", "Cancel" }, {});
        },
    };

    for (const auto& ask : questions)
    {
        ask();
        ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        const int before = presses.count;
        testing::internal::CaptureStdout();
        input.click (window.getScreenPosition() + juce::Point<int> (5, 5));
        const bool refused = pumpMessagesUntil ([&] { return presses.count > before; });
        const auto printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE (refused);
        EXPECT_EQ (printed.find ('\a'), std::string::npos) << "a BEL byte in: " << printed;
        PromptService::closeOpenPrompts();
        ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }

    juce::Desktop::getInstance().removeGlobalMouseListener (&presses);
    JucePromptService::setSaveModifiedSessionDialog ({});
}
