#pragma once

#include "MessagePump.h"
#include "XInput.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

/** Checks what every question of the program does by keyboard, with real key events (XInput) on the open question:
    it opens with a plainly visible focus ring on its default button, Tab and Shift+Tab move the ring along the
    buttons, Return presses the button that shows it, and Escape presses Cancel, or the only button of a message,
    and otherwise leaves the question open. */
class QuestionByKeys
{
public:
    /** A question as the program asks it: its name (for the pictures and messages), the texts of its buttons in
        their order on screen, the one that has the ring at first and the one Escape presses (empty: none). The
        ask function opens it and answers the text of the button that ended it (empty for none). */
    struct Question
    {
        juce::String name;
        juce::StringArray buttons;
        juce::String defaultButton;
        juce::String escapeButton;
        std::function<juce::String()> ask;
    };

    /** Asks the question twice: once walking its buttons by Tab, Shift+Tab and Return, once answering Escape. Before
        each, the window the user works in takes the keyboard focus, so the keys reach the program while the question
        appears. The pictures of the rings go to $KORVALA_SNAPSHOT_DIR as "<prefix><name>-ring-<button>.png". */
    static void check (XInput& input, juce::Component& workWindow, const Question& question,
                       const juce::String& picturePrefix)
    {
        const auto focusWorkWindow = [&]
        {
            workWindow.toFront (true);
            ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
        };

        SCOPED_TRACE (question.name.toStdString());
        const auto first = question.buttons.indexOf (question.defaultButton);
        ASSERT_GE (first, 0);
        const auto next = question.buttons[(first + 1) % question.buttons.size()];

        // Tab to the next button and back, Tab again and Return: that next button answers.
        juce::String walked;
        {
            WhileOpen whileOpen (
                question.buttons,
                [&] (juce::Component& shown)
                {
                    // The program deletes the question once it is answered or closed.
                    const Window window (&shown);

                    if (! waitForRing (window, question.defaultButton))
                        return;

                    const auto before = shown.createComponentSnapshot (shown.getLocalBounds());
                    input.key ("Tab");

                    if (! waitForRing (window, next))
                        return;

                    if (next != question.defaultButton)
                    {
                        EXPECT_TRUE (pumpMessagesUntil (
                                         [&] {
                                             return window == nullptr
                                                    || ringMoved (window, before, question.defaultButton, next);
                                         })
                                     && window != nullptr)
                            << "the ring is not plainly visible on " << next;
                    }

                    writePicture (window, picturePrefix + question.name + "-ring-" + next);
                    input.key ("Tab", false, true);

                    if (! waitForRing (window, question.defaultButton))
                        return;

                    writePicture (window, picturePrefix + question.name + "-ring-" + question.defaultButton);
                    input.key ("Tab");

                    if (waitForRing (window, next))
                        input.key ("Return");
                });
            focusWorkWindow();
            walked = question.ask();
            EXPECT_TRUE (whileOpen.ran);
        }
        EXPECT_EQ (walked, next) << "Return presses the button that shows the ring";

        // Escape: the Cancel button, or nothing (then Tab still moves the ring, and Return presses that button).
        juce::String escaped;
        {
            WhileOpen whileOpen (question.buttons,
                                 [&] (juce::Component& shown)
                                 {
                                     const Window window (&shown);

                                     if (! waitForRing (window, question.defaultButton))
                                         return;

                                     input.key ("Escape");

                                     if (question.escapeButton.isNotEmpty())
                                         return;

                                     input.key ("Tab");

                                     if (waitForRing (window, next))
                                         input.key ("Return");
                                 });
            focusWorkWindow();
            escaped = question.ask();
            EXPECT_TRUE (whileOpen.ran);
        }
        EXPECT_EQ (escaped, question.escapeButton.isNotEmpty() ? question.escapeButton : next)
            << "Escape answers Cancel, or leaves a question without one open";
    }

    static juce::Button* findButton (juce::Component& within, const juce::String& text)
    {
        for (auto* child : within.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->isShowing() && button->getButtonText() == text)
                return button;

            if (auto* found = findButton (*child, text))
                return found;
        }

        return nullptr;
    }

private:
    using Window = juce::Component::SafePointer<juce::Component>;

    /** Runs an action once on the question that is up: the modal component that shows all of its buttons. */
    struct WhileOpen : private juce::Timer
    {
        WhileOpen (juce::StringArray texts, std::function<void (juce::Component&)> toRun)
            : buttons (std::move (texts))
            , action (std::move (toRun))
        {
            startTimer (10);
        }

        void timerCallback() override
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();

            if (modal == nullptr || ! modal->isShowing())
                return;

            for (const auto& text : buttons)
                if (findButton (*modal, text) == nullptr)
                    return;

            stopTimer();
            ran = true;
            action (*modal);
        }

        juce::StringArray buttons;
        std::function<void (juce::Component&)> action;
        bool ran = false;
    };

    /** Waits until the button of the text has the keyboard focus and is marked for the ring, and the ring is drawn:
        the framework makes the ring's component in an update it posts on the focus change. */
    static bool waitForRing (const Window& window, const juce::String& text)
    {
        const bool ringed = pumpMessagesUntil (
            [&]
            {
                auto* button = window != nullptr ? findButton (*window, text) : nullptr;
                return button != nullptr && button->hasKeyboardFocus (false) && button->hasFocusOutline();
            });
        EXPECT_TRUE (ringed) << "no ring on " << text;

        if (ringed)
            pumpPendingMessages();

        return ringed && window != nullptr;
    }

    /** The pixels of a band one to three pixels outside a button's top and bottom edges, in the window. */
    static std::vector<juce::Point<int>> bandAround (juce::Component& window, const juce::String& text)
    {
        std::vector<juce::Point<int>> band;

        if (auto* button = findButton (window, text))
        {
            const auto area = window.getLocalArea (button, button->getLocalBounds());

            for (int x = area.getX() + area.getWidth() / 4; x < area.getRight() - area.getWidth() / 4; ++x)
                for (int d = 1; d <= 3; ++d)
                    band.insert (band.end(), { { x, area.getY() - d }, { x, area.getBottom() - 1 + d } });
        }

        return band;
    }

    /** The share of the band's pixels that differ plainly between two pictures. */
    static float changedShare (const juce::Image& a, const juce::Image& b, const std::vector<juce::Point<int>>& band)
    {
        int changed = 0;

        for (const auto& p : band)
        {
            const auto x = a.getPixelAt (p.x, p.y), y = b.getPixelAt (p.x, p.y);
            changed += std::abs (x.getRed() - y.getRed()) + std::abs (x.getGreen() - y.getGreen())
                                   + std::abs (x.getBlue() - y.getBlue())
                               > 120
                           ? 1
                           : 0;
        }

        return band.empty() ? 0.0f : (float) changed / (float) band.size();
    }

    /** Whether, against a picture taken with the ring on one button, the ring now plainly shows around another and
        has left the first: on each, over a third of the band one to three pixels around it changed plainly. */
    static bool ringMoved (const Window& window, const juce::Image& before, const juce::String& from,
                           const juce::String& to)
    {
        if (window == nullptr)
            return false;

        const auto now = window->createComponentSnapshot (window->getLocalBounds());
        return changedShare (before, now, bandAround (*window, to)) > 0.33f
               && changedShare (before, now, bandAround (*window, from)) > 0.33f;
    }

    static void writePicture (const Window& window, const juce::String& name)
    {
        if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"); folder != nullptr && window != nullptr)
        {
            const auto file = juce::File (folder).getChildFile (juce::File::createLegalFileName (name) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (window->createComponentSnapshot (window->getLocalBounds()), out);
        }
    }
};
