/*
 * Joins the shared question keys, typing into a field and the window manager hints to the
 * framework's alert window. setButtons hands the created buttons to the key handler, and
 * focusGained sends the focus on to the field or default button. The modal result is later turned
 * back into a button index by answerFor.
 */
#include "QuestionWindow.h"

#include "platform/prompt/PromptService.h"
#include "ui/look/FocusRingTraverser.h"
#include "ui/window/DialogWindowHints.h"

QuestionWindow::QuestionWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                                juce::Component* associated)
    : juce::AlertWindow (title, message, icon, associated)
    , parent (DialogWindowHints::findParent (*this, associated))
{
}

void QuestionWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();

    if (isVisible() && isOnDesktop())
        DialogWindowHints::apply (*this, parent);
}

QuestionWindow::~QuestionWindow()
{
    // The base class deletes the text editor after this destructor, so the helper lets go of it
    // while it still exists.
    typing.setField (nullptr);
}

void QuestionWindow::addField (const juce::String& fieldName)
{
    field = fieldName;
    addTextEditor (fieldName, {}, {}, false);
    typing.setField (getTextEditor (fieldName));
    keys.setHome (getTextEditor (fieldName));
}

juce::String QuestionWindow::getFieldText() const
{
    // The cast is needed because getTextEditor is not const; nothing is changed. Without a field
    // the text is empty.
    auto* editor = const_cast<QuestionWindow*> (this)->getTextEditor (field);
    return editor != nullptr ? editor->getText() : juce::String();
}

void QuestionWindow::setButtons (const juce::StringArray& texts, int defaultIndex)
{
    buttonTexts = texts;
    std::vector<juce::Button*> added;

    // No shortcuts: the framework's fire as the key is let go, whichever button has the focus.
    for (int i = 0; i < texts.size(); ++i)
    {
        addButton (texts[i], i + 1);

        // addButton does not hand back the button, so it is looked up by its text. Skipping those
        // already found keeps two buttons with equal texts apart and the list in index order.
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == texts[i]
                && std::find (added.begin(), added.end(), button) == added.end())
                added.push_back (button);
    }

    keys.setButtons (added, defaultIndex, PromptService::escapeButton (texts));

    // The window takes the focus as it opens and hands it to the default button (or the field), with the ring.
    setWantsKeyboardFocus (true);
}

int QuestionWindow::answerFor (int modalResult) const
{
    return modalResult > 0 ? modalResult - 1 : PromptService::escapeButton (buttonTexts);
}

bool QuestionWindow::keyPressed (const juce::KeyPress& key)
{
    // The order matters: each handler sees only what the one before it did not take, so typing
    // comes last.
    return keys.handle (key) || juce::AlertWindow::keyPressed (key) || typing.typeInto (key);
}

void QuestionWindow::focusGained (FocusChangeType)
{
    keys.focusHome();
}

std::unique_ptr<juce::ComponentTraverser> QuestionWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusRingTraverser>();
}
