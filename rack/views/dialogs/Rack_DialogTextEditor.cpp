#include "Rack_DialogTextEditor.h"

#include "rack/views/dialogs/Rack_DialogLabel.h"

Rack_DialogTextEditor::Rack_DialogTextEditor (Rack_DialogLabel& editedLabel)
    : juce::TextEditor (editedLabel.getName())
    , label (editedLabel)
{
}

bool Rack_DialogTextEditor::IsDialogKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();

    if (! mods.isAnyModifierKeyDown())
        return code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey;

    const auto commandShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

    if (mods.withoutMouseButtons() == juce::ModifierKeys (commandShift))
        return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == 'N';

    return mods.withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier)
           && code == juce::KeyPress::upKey;
}

bool Rack_DialogTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (IsDialogKey (key))
        return false;

    // Once the user has typed, the focus coming back (the window system's focus event for the dialog arrives
    // some time after it shows) leaves the text and the caret as they are instead of selecting all of it.
    const auto before = getText();
    const bool handled = juce::TextEditor::keyPressed (key);

    if (getText() != before)
        setSelectAllWhenFocused (false);

    return handled;
}
