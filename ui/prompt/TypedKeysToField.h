#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text field of a modal window that takes what the user types from the moment the window shows.

    The window system gives a new window the keyboard focus some time after it appears, and keys typed meanwhile
    reach the window below, which the framework hands to the modal window itself. The window passes such keys here
    (typeInto), and its own focus (focus) on to the field. The field's text is all selected at first, so the first
    key typed replaces it; once the user has typed, the focus coming back leaves the text and caret as they are. */
class TypedKeysToField : private juce::KeyListener
{
public:
    TypedKeysToField() = default;
    ~TypedKeysToField() override;

    /** Follows a field (null: none). */
    void setField (juce::TextEditor* field);

    /** Gives the field the keyboard focus. */
    void focus();

    /** Gives the field the focus with its text all selected, as at first: what is typed next replaces it. */
    void offerForReplacing();

    /** Types a key that edits text (a character, Backspace or Delete, without Ctrl or Alt) into the field,
        focusing it first; false for any other key and without a field that shows. */
    bool typeInto (const juce::KeyPress& key);

private:
    /** Notes the user typing into the field while it has the focus. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void noteTyping (const juce::KeyPress& key);

    juce::Component::SafePointer<juce::TextEditor> field;

    JUCE_DECLARE_NON_COPYABLE (TypedKeysToField)
};
