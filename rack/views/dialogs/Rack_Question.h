#pragma once

#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/widgets/Rack_WrappedLabel.h"
#include "ui/prompt/QuestionKeys.h"

#include <functional>
#include <memory>
#include <vector>

/** The rack's modal question: a title, a message and a row of buttons, the last one confirming. It has the keys of
    every question of the program (QuestionKeys): it opens with the focus ring on the last button, Tab and the arrow
    keys move the ring, Return presses the button that shows it, and Escape presses "Cancel" (or the only button of
    a message) and otherwise does nothing. The message reads in full: it wraps, and the panel grows taller for a
    message of more lines than its usual three. */
class Rack_Question : public Rack_DialogWindow
{
public:
    /** Asks over the owner without waiting: returns at once, and the completion (when there is one) hears the
        index (from 0) of the pressed button; a question closed without one (its owner gone, a rack window closing)
        answers as Escape would (PromptService::escapeButton, -1 without a Cancel). Without button texts the
        buttons are "Cancel" and "OK". */
    static void Ask (juce::Component& owner, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttonTexts, std::function<void (int answer)> answered);
    /** Says with one "OK" button why an operation on an isolated channel was refused: the channel "needs to be out of
        isolation for you to be able to" do what the action names. Asked over the window's content when there is
        one, else over the asking component's window. It returns at once. */
    static void RefuseForIsolation (juce::Component* content, juce::Component& asking, const juce::String& title,
                                    const juce::String& action);

    Rack_Question (juce::Component& owner, const juce::String& title, const juce::String& message,
                   const juce::StringArray& buttonTexts = {});
    ~Rack_Question() override;

    int GetNumButtons() const noexcept { return (int) buttons.size(); }

    /** The button index a result of the dialog stands for: the pressed one, or Escape's when none was. */
    int AnswerFor (int result) const;

    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

protected:
    void LayoutPanel() override;
    /** Return presses the last button. */
    void Confirm() override;

private:
    /** The panel, centred on the owner: 600 px wide, or wider for a row of many buttons; taller for a long message,
        as far as the owner allows. */
    static juce::Rectangle<int> PanelBounds (const juce::Component& owner, int numButtons, const juce::String& message);
    /** The height of the message's place: its usual height, or what the wrapped message needs. */
    static int MessageHeight (const juce::String& message);

    std::unique_ptr<Rack_WrappedLabel> messageLabel;
    std::vector<std::unique_ptr<Rack_TextButton>> buttons;
    juce::StringArray texts;
    QuestionKeys keys { *this };

    JUCE_DECLARE_NON_COPYABLE (Rack_Question)

public:
    /** Lets tests reach the parts they check; only tests define it. */
    struct TestAccess;
};
