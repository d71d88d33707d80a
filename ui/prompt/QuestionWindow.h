#pragma once

#include "ui/prompt/QuestionKeys.h"
#include "ui/prompt/TypedKeysToField.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The mixer window's question, alert and progress window: the framework's alert window with the keys of every
    question (QuestionKeys). The button of index i ends it with the modal result i + 1; closing it without a button
    ends it with 0 (answerFor tells which button that stands for). A text field, when it has one, takes what the
    user types from the moment the window shows. Message thread only. */
class QuestionWindow : public juce::AlertWindow
{
public:
    QuestionWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                    juce::Component* associated = nullptr);
    ~QuestionWindow() override;

    /** Adds a text field of a name, which has the focus in place of a button. Call before setButtons. */
    void addField (const juce::String& fieldName);
    /** The text of the field. */
    juce::String getFieldText() const;

    /** Adds the buttons in their order on screen, the default one pressed by Return while no other has the focus;
        Escape presses the one PromptService::escapeButton names. */
    void setButtons (const juce::StringArray& texts, int defaultIndex);

    /** The button index a modal result stands for: the pressed one, or Escape's for a window closed without one
        (-1 when it has none). */
    int answerFor (int modalResult) const;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    /** Before the window shows, tells the window manager its title and the window it belongs to. */
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    // The window it was asked over, else the one active when it was asked: once it shows, it is the active one.
    juce::Component::SafePointer<juce::Component> parent;
    QuestionKeys keys { *this };
    TypedKeysToField typing;
    juce::String field;
    juce::StringArray buttonTexts;

    JUCE_DECLARE_NON_COPYABLE (QuestionWindow)
};
