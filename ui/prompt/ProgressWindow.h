#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The prompt service's progress window: a title, a message and an endless progress bar, modal while the work
    runs.

    Clicks, wheel moves and keys meant for the program's other windows cannot be carried out meanwhile; the
    window refuses them visibly instead of dropping them without a sign: it comes to the front and its message
    says that they were not taken. Escape closes it, as it does every alert window. */
class ProgressWindow : public juce::AlertWindow
{
public:
    /** What the window says once it has refused something. */
    static constexpr const char* kRefusedText =
        "Korvala is busy: clicks and keys are not taken until this window has closed.";

    ProgressWindow (const juce::String& title, const juce::String& message);
    ~ProgressWindow() override;

    void inputAttemptWhenModal() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    /** Wheel moves over a window the modal state blocks reach only the desktop's mouse listeners. */
    struct WheelWatcher : public juce::MouseListener
    {
        explicit WheelWatcher (ProgressWindow& w)
            : window (w)
        {
        }

        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails&) override;

        ProgressWindow& window;
    };

    void refuse();

    const juce::String ownMessage;
    juce::String shownMessage;
    WheelWatcher wheelWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE (ProgressWindow)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The message the window shows. */
    const juce::String& getShownMessage() const noexcept { return shownMessage; }
};
