#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that turns into a text editor on a single click, whose open editor keeps what is typed.

    While the editor is open the label is modal. When the window system's focus event for the label's window comes
    after the editor took the focus (as when a message over the window closes), the framework gives the focus back
    to the control that had it when the window last lost it, and the keys typed next, sent to the modal label,
    would go nowhere. The label then hands the focus and those keys back to its editor. Message thread only. */
class Rack_EditableField : public juce::Label, private juce::FocusChangeListener
{
public:
    Rack_EditableField();
    ~Rack_EditableField() override;

    /** A key that reaches the label past its open editor is typed into the editor, which takes the focus. */
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void editorShown (juce::TextEditor* editor) override;
    void editorAboutToBeHidden (juce::TextEditor* editor) override;

private:
    /** Gives the open editor the focus back when a control that the label's edit blocks has taken it. */
    void globalFocusChanged (juce::Component* focused) override;

    JUCE_DECLARE_NON_COPYABLE (Rack_EditableField)
};
