/*
 * Keeps a dialog's text field open and ready for typing while the dialog's window comes up.
 * Opening is posted to the message queue, the editor is then built with the label's font and
 * colours, and the label's modal state is dropped by a second queued call. When the editor loses
 * the focus, the place it went to decides between closing and staying open.
 */
#include "Rack_DialogLabel.h"

#include "rack/views/dialogs/Rack_DialogTextEditor.h"
#include "rack/views/dialogs/Rack_Message_ShowEditor.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_DialogLabel::Rack_DialogLabel()
    : juce::Label (juce::String(), juce::String())
{
    setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::field, Rack_LookAndFeel::TextStyle::bold));
}

void Rack_DialogLabel::ShowEditorAsync (Rack_DialogLabel* label)
{
    // The message queue takes ownership of the posted message, so nothing here deletes it.
    if (label != nullptr)
        (new Rack_Message_ShowEditor (label))->post();
}

juce::TextEditor* Rack_DialogLabel::createEditorComponent()
{
    auto* editor = new Rack_DialogTextEditor (*this);
    editor->applyFontToAllText (getFont());
    // The first typing replaces the old text; the editor turns this off itself once its text has
    // changed.
    editor->setSelectAllWhenFocused (true);
    // Long text wraps, yet plain Return adds no line, as the editor leaves that key to the dialog.
    editor->setMultiLine (true, true);
    editor->setJustification (getJustificationType());

    // The label's explicitly set colours, under the editor's own ids.
    const std::pair<int, int> colours[] = {
        { juce::TextEditor::backgroundColourId, juce::TextEditor::backgroundColourId },
        { juce::TextEditor::textColourId, juce::TextEditor::textColourId },
        { juce::TextEditor::highlightColourId, juce::TextEditor::highlightColourId },
        { juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightedTextColourId },
        { juce::TextEditor::outlineColourId, juce::TextEditor::outlineColourId },
        { juce::TextEditor::focusedOutlineColourId, juce::TextEditor::focusedOutlineColourId },
        { juce::CaretComponent::caretColourId, juce::CaretComponent::caretColourId },
        { juce::Label::backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId },
        { juce::Label::textWhenEditingColourId, juce::TextEditor::textColourId },
        { juce::Label::outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId },
    };

    // Later entries overwrite earlier ones: with both a text colour and a when-editing text colour
    // set, the editor ends up with the latter. Colours not set on the label keep the editor's
    // defaults.
    for (const auto& [from, to] : colours)
        if (isColourSpecified (from))
            editor->setColour (to, findColour (from));

    return editor;
}

void Rack_DialogLabel::editorShown (juce::TextEditor*)
{
    // The framework's label makes itself modal while editing, which would swallow the first click on the dialog's
    // buttons; the dialog reads an open editor's text itself, so the label gives the modal state back at once.
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<Rack_DialogLabel> (this)]
        {
            // The label may be gone, or no longer modal, by the time the queue gets here.
            if (self != nullptr && self->isCurrentlyModal (false))
                self->exitModalState (0);
        });
}

void Rack_DialogLabel::textEditorFocusLost (juce::TextEditor& editor)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && focused != getTopLevelComponent())
    {
        juce::Label::textEditorFocusLost (editor);
        return;
    }

    // With no focused component the editor stays open but does not pull the focus back; it does so
    // only when the window itself holds it.
    if (focused != nullptr && isShowing())
        editor.grabKeyboardFocus();
}
