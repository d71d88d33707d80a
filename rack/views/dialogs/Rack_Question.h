#pragma once

#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/widgets/Rack_WrappedLabel.h"

#include <memory>
#include <vector>

/** The rack's modal question: a title, a message and a row of buttons, the last one confirming. Its result is the
    index of the pressed button; Return presses the last one and Escape answers 0. Return presses another button
    only when the user moved the keyboard focus there (Tab); a button that got the focus any other way gives it
    back to the dialog, so no outline marks a button that Return would not press. The message reads in full: it
    wraps, and the panel grows taller for a message of more lines than its usual three. */
class Rack_Question : public Rack_DialogWindow, private juce::KeyListener, private juce::FocusChangeListener
{
public:
    /** Asks over the owner and answers the index (from 0) of the pressed button. Without button texts the buttons
        are "Cancel" and "OK". */
    static int Ask (juce::Component& owner, const juce::String& title, const juce::String& message,
                    const juce::StringArray& buttonTexts = {});
    /** Says with one "OK" button why an operation on an isolated channel was refused: the channel "needs to be out of
        isolation for you to be able to" do what the action names. Asked over the window's content when there is
        one, else over the asking component's window. */
    static void RefuseForIsolation (juce::Component* content, juce::Component& asking, const juce::String& title,
                                    const juce::String& action);

    Rack_Question (juce::Component& owner, const juce::String& title, const juce::String& message,
                   const juce::StringArray& buttonTexts = {});
    ~Rack_Question() override;

    int GetNumButtons() const noexcept { return (int) buttons.size(); }
    Rack_TextButton& GetButton (int index) const { return *buttons.at ((size_t) index); }
    juce::Label& GetMessageLabel() const noexcept { return *messageLabel; }

    void buttonClicked (juce::Button* button) override;
    using Rack_DialogWindow::keyPressed;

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

    /** Tab on a button notes that the user moves the focus; Return on a button presses it only then, otherwise
        Confirm. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    /** A button given the focus other than by the user's Tab gives it back to the dialog. */
    void globalFocusChanged (juce::Component* focused) override;
    bool IsButton (const juce::Component* component) const;

    std::unique_ptr<Rack_WrappedLabel> messageLabel;
    std::vector<std::unique_ptr<Rack_TextButton>> buttons;
    /** Whether the user moved the keyboard focus among the buttons (Tab). */
    bool focusMovedByUser = false;

    JUCE_DECLARE_NON_COPYABLE (Rack_Question)
};
