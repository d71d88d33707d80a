/*
 * Keeps typing in the label's open editor by watching the desktop's focus changes while the editor
 * is open and by passing on keys that reach the label instead.
 */
#include "Rack_EditableField.h"

Rack_EditableField::Rack_EditableField()
{
    setEditable (true, false, false);
}

Rack_EditableField::~Rack_EditableField()
{
    // Covers deletion with the editor still open, when the base destructor can no longer reach
    // this class's editorAboutToBeHidden.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

bool Rack_EditableField::keyPressed (const juce::KeyPress& key)
{
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr || editor->hasKeyboardFocus (false))
        return juce::Label::keyPressed (key);

    editor->grabKeyboardFocus();
    return editor->keyPressed (key);
}

void Rack_EditableField::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

void Rack_EditableField::editorAboutToBeHidden (juce::TextEditor* editor)
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    juce::Label::editorAboutToBeHidden (editor);
}

void Rack_EditableField::globalFocusChanged (juce::Component* focused)
{
    // The framework tells of a change asynchronously: the focus may have moved on since.
    auto* editor = getCurrentTextEditor();

    // A null component means that no control here has the focus, as when another application is in
    // front; the editor then leaves it alone.
    if (editor != nullptr && focused != nullptr && focused == juce::Component::getCurrentlyFocusedComponent()
        && isCurrentlyModal (true) && focused->isCurrentlyBlockedByAnotherModalComponent() && isShowing())
        editor->grabKeyboardFocus();
}
