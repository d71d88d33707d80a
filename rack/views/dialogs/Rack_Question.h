#pragma once

#include "rack/views/dialogs/Rack_DialogWindow.h"

#include <memory>
#include <vector>

/** The rack's modal question: a title, a message and a row of buttons, the last one confirming. Its result is the
    index of the pressed button; Return presses the last one and Escape answers 0. */
class Rack_Question : public Rack_DialogWindow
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

protected:
    void LayoutPanel() override;
    /** Return presses the last button. */
    void Confirm() override;

private:
    /** The panel, centred on the owner: 600 px wide, or wider for a row of many buttons. */
    static juce::Rectangle<int> PanelBounds (const juce::Component& owner, int numButtons);

    std::unique_ptr<juce::Label> messageLabel;
    std::vector<std::unique_ptr<Rack_TextButton>> buttons;

    JUCE_DECLARE_NON_COPYABLE (Rack_Question)
};
