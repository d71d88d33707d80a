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

    return juce::TextEditor::keyPressed (key);
}
