#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The keys of every question and chooser of the program, in both windows.

    Tab and Shift+Tab move the keyboard focus through the window's controls, and the arrow keys along its buttons,
    each showing the ring (FocusRingTraverser) on the control that gets it. Return presses the button that shows the
    ring, else the default button; Escape presses the escape button (PromptService::escapeButton), and without
    one does nothing. The buttons' keys come here first; the window hands its own to handle() before anything
    else.

    A button that gets the focus other than from these keys (the window system's focus, the framework's choice of a
    first control) hands it on to the window's home control, with the ring: so a focused button always shows the
    ring, and Return presses only what shows it. Message thread only. */
class QuestionKeys : private juce::FocusChangeListener, private juce::KeyListener
{
public:
    /** Serves a window (the component whose controls Tab moves through). */
    explicit QuestionKeys (juce::Component& window);
    ~QuestionKeys() override;

    /** The buttons in their order on screen, the index of the default one and of the one Escape presses (-1:
        none). */
    void setButtons (std::vector<juce::Button*> buttons, int defaultIndex, int escapeIndex);

    /** The control the focus goes to when the window takes it, or a button gets it unasked: a text field, or by
        default (null) the default button. */
    void setHome (juce::Component* control) { home = control; }

    /** Gives the home control the focus (with the ring on a button), unless a control of the window has it. */
    void focusHome();

    /** Answers Tab, Shift+Tab, the arrow keys on a button, Return and Escape; false for other keys. */
    bool handle (const juce::KeyPress& key);

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void forgetButtons();
    /** The button of the question that has the focus, or -1. */
    int focusedButton() const;
    bool moveFocus (bool forwards);
    bool moveAlongButtons (bool forwards);
    static void press (juce::Button* button);

    juce::Component& window;
    std::vector<juce::Component::SafePointer<juce::Button>> buttons;
    int defaultButton = -1;
    int escapeButton = -1;
    juce::Component::SafePointer<juce::Component> home;

    JUCE_DECLARE_NON_COPYABLE (QuestionKeys)
};
