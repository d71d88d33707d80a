#include "TypedKeysToField.h"

namespace
{
// Keys that change a field's text: characters, and the two that delete.
bool editsText (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    return key.getTextCharacter() >= ' ' || key.isKeyCode (juce::KeyPress::backspaceKey)
           || key.isKeyCode (juce::KeyPress::deleteKey);
}
} // namespace

TypedKeysToField::~TypedKeysToField()
{
    setField (nullptr);
}

void TypedKeysToField::setField (juce::TextEditor* newField)
{
    if (field != nullptr)
        field->removeKeyListener (this);

    field = newField;

    if (field != nullptr)
    {
        field->addKeyListener (this);
        field->setSelectAllWhenFocused (true);
    }
}

void TypedKeysToField::focus()
{
    if (field != nullptr && field->isShowing() && ! field->hasKeyboardFocus (false))
        field->grabKeyboardFocus();
}

void TypedKeysToField::offerForReplacing()
{
    if (field == nullptr || ! field->isShowing())
        return;

    field->setSelectAllWhenFocused (true);
    focus();
    field->selectAll();
}

bool TypedKeysToField::typeInto (const juce::KeyPress& key)
{
    if (field == nullptr || ! field->isShowing() || field->isReadOnly() || ! editsText (key))
        return false;

    focus();
    noteTyping (key);
    return field->keyPressed (key);
}

bool TypedKeysToField::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    noteTyping (key);
    return false;
}

void TypedKeysToField::noteTyping (const juce::KeyPress& key)
{
    // Once the user has typed, the window system's focus coming later leaves the text and caret as they are.
    if (field != nullptr && editsText (key))
        field->setSelectAllWhenFocused (false);
}
