#pragma once

#include "rack/client/Rack_Snapshots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Rack_TextButton;
class Rack_WrappedLabel;

/** The snapshots page's note that the mixer holds an operation back, drawn as the rack's messages are (a framed
    panel under a title strip, "WAITING FOR THE MIXER"): the operation and what the mixer says it waits for (a
    question open in the mixer window, say), and "GIVE UP", which asks the mixer to drop what it holds; the button
    stays off once pressed, until the note shows other operations. The note is no modal question: it dims nothing,
    so the user can go on answering the mixer's question, and it goes once the mixer has carried the operations out
    or dropped them. Message thread only. */
class Rack_WaitingNote : public juce::Component, private juce::Button::Listener
{
public:
    /** A note whose "GIVE UP" calls giveUp. */
    explicit Rack_WaitingNote (std::function<void()> giveUp);
    ~Rack_WaitingNote() override;

    /** Shows the operations (the oldest first); the note hides when there are none. */
    void Show (const std::vector<Rack_Snapshots::Waiting>& waiting);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    static constexpr int margin = 12;       ///< around the panel
    static constexpr int frameWidth = 4;    ///< the panel's frame
    static constexpr int titleHeight = 50;  ///< the title strip
    static constexpr int buttonMargin = 20; ///< around the button and the message
    static constexpr int buttonWidth = 192; ///< as a message's buttons
    static constexpr int buttonHeight = 60;

    std::function<void()> giveUp;
    std::unique_ptr<Rack_TextButton> titleStrip;
    std::unique_ptr<Rack_WrappedLabel> messageLabel;
    std::unique_ptr<Rack_TextButton> giveUpButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_WaitingNote)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The text the note shows under its title. */
    juce::String GetMessage() const;
    Rack_TextButton& GetGiveUpButton() const noexcept { return *giveUpButton; }
};
