/*
 * Checks the text field of the rack's dialogs at two levels. The first test makes an editor
 * directly on a label and feeds it keys, to see which ones it handles and which it returns as
 * unhandled for the dialog. The second lets a label open its editor through the message queue, so
 * it has to pump messages before it can look at the result.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/dialogs/Rack_DialogTextEditor.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
class Rack_DialogLabelTest : public RackViewsFixture
{
};
} // namespace

TEST_F (Rack_DialogLabelTest, TheEditorLeavesOnlyTheDialogsKeysToTheDialog)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    struct Case
    {
        juce::KeyPress key;
        bool dialogKey;
    };
    // Return belongs to the dialog only without shift, the up key only with command, and N only
    // with command and shift together, in either letter case. The last four rows are near misses
    // that must stay with the editor.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::returnKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress ('N', command | shift, 'N'), true },
        { juce::KeyPress ('n', command | shift, 'n'), true },
        { juce::KeyPress (juce::KeyPress::upKey, command, 0), true },
        { juce::KeyPress (juce::KeyPress::returnKey, shift, 0), false },
        { juce::KeyPress ('n', command, 'n'), false },
        { juce::KeyPress (juce::KeyPress::upKey), false },
        { juce::KeyPress ('a', 0, 'a'), false },
    };

    Rack_DialogLabel label;
    label.setText ("Take", juce::dontSendNotification);
    Rack_DialogTextEditor editor (label);
    editor.setMultiLine (true, true);
    editor.setText ("Take");

    for (const auto& c : cases)
    {
        EXPECT_EQ (Rack_DialogTextEditor::IsDialogKey (c.key), c.dialogKey) << c.key.getTextDescription();

        // Only the dialog's keys are pressed here. The others would edit the text, and the check
        // after the loop needs "Take" unchanged.
        if (c.dialogKey)
        {
            EXPECT_FALSE (editor.keyPressed (c.key)) << c.key.getTextDescription();
        }
    }

    EXPECT_EQ (editor.getText(), "Take") << "Return inserted no line break";
    // The caret goes to the end so that the typed letter is appended, giving "Takea".
    editor.moveCaretToEnd();
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('a', 0, 'a')));
    EXPECT_EQ (editor.getText(), "Takea");
}

TEST_F (Rack_DialogLabelTest, TheEditorOpensFromTheQueueWithTheLabelsLookAndNeverForAGoneLabel)
{
    Rack_LookAndFeel lookAndFeel;
    juce::Component panel;
    // The label gets this look by being a child of the panel, and its font is compared with the
    // editor's below.
    panel.setLookAndFeel (&lookAndFeel);
    auto label = std::make_unique<Rack_DialogLabel>();
    label->setEditable (true, false, false);
    label->setText ("Untitled", juce::dontSendNotification);
    Rack_LookAndFeel::ColourTextEditor (&panel, label.get());
    panel.addAndMakeVisible (*label);
    label->setBounds (0, 0, 450, 38);

    Rack_DialogLabel::ShowEditorAsync (label.get());
    EXPECT_EQ (label->getCurrentTextEditor(), nullptr) << "not before the message arrives";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return label->getCurrentTextEditor() != nullptr; }));

    auto* editor = dynamic_cast<Rack_DialogTextEditor*> (label->getCurrentTextEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&testAccess (*editor).GetLabel(), label.get());
    EXPECT_EQ (editor->getFont().getHeight(), label->getFont().getHeight());
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), Rack_LookAndFeel::GetColour (52));
    EXPECT_TRUE (editor->isMultiLine());
    // "Untitled" has 8 characters, so a full selection is the range from 0 to 8.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 8)) << "the whole text selected";
    editor->insertTextAtCaret ("Verse");
    EXPECT_EQ (label->getText (true), "Verse") << "typing replaced the text";

    // Passing true discards the editor's contents. With the editor closed, the next request is a
    // fresh one, still in the queue when the label is deleted.
    label->hideEditor (true);
    Rack_DialogLabel::ShowEditorAsync (label.get());
    label.reset();
    pumpPendingMessages(); // delivered to a label that is gone: nothing happens

    // A null label is accepted at the call as well as at delivery.
    Rack_DialogLabel::ShowEditorAsync (nullptr);
    pumpPendingMessages();
    panel.setLookAndFeel (nullptr);
}
