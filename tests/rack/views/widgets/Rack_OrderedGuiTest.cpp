/*
 * Drives the draggable rows inside a real desktop window with the rack's look applied, so that
 * painting, double clicks and modal dialogs can be checked. The fixture puts four unit rows and
 * three insert rows side by side. The tests feed state in through the fake server, pump messages
 * until the session has taken it over, act on a row, and then read the outcome from a snapshot,
 * the session, the messages sent or the scripted prompts.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "OrderedRowsFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <cstdlib>

namespace
{
/** The unit rows and the insert rows of a window, side by side on the desktop, in the rack's look. */
class Rack_OrderedGuiTest : public OrderedRowsFixture
{
protected:
    void SetUp() override
    {
        OrderedRowsFixture::SetUp();
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        // Child components without a look of their own inherit the one of their parent, so setting
        // it here once covers both columns and their rows.
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (0, 0, 620, 300);
        window.addAndMakeVisible (column);
        column.setBounds (20, 20, 280, 240);
        window.addAndMakeVisible (plugIns);
        plugIns.setBounds (320, 20, 252, 180);
        // Style flags of 0 give a plain native window without title bar or border, so the contents
        // start at the window's own origin.
        window.addToDesktop (0);
        window.setVisible (true);

        for (int i = 0; i < 4; ++i)
        {
            units.push_back (std::make_unique<Rack_Ordered_Mixer> (document, i));
            column.addAndMakeVisible (*units.back());
            // Row i starts at 60 * i, so the fourth one spans 180 to 240 and ends flush with the
            // column.
            units.back()->setBounds (0, 60 * i, 280, 60);
        }

        for (int slot = 0; slot < 3; ++slot)
        {
            slots.push_back (std::make_unique<Rack_Ordered_PlugIn> (document, slot, edits));
            plugIns.addAndMakeVisible (*slots.back());
            slots.back()->setBounds (0, 60 * slot, 252, 60);
        }

        document.content = nullptr;
    }

    void TearDown() override
    {
        OrderedRowsFixture::TearDown();
        // The rows go while both parent components still exist; a JUCE component takes itself out
        // of its parent when it is destroyed.
        slots.clear();
        units.clear();
        window.setLookAndFeel (nullptr);
    }

    // Calls mouseDown directly at the row's centre with a click count of 2. No first press and no
    // release are played, so whatever the row does has to follow from this single call.
    void doubleClick (Rack_Ordered_View& row)
    {
        const auto centre = row.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        row.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0, 0, 0,
                                         0, &row, &row, now, centre, now, 2, false));
    }

    Rack_LookAndFeel lookAndFeel;
    juce::Component window, plugIns;
    // Declared ahead of the slots that are built with it, so it is destroyed after them.
    RecordingEdits edits;
    std::vector<std::unique_ptr<Rack_Ordered_Mixer>> units;
    std::vector<std::unique_ptr<Rack_Ordered_PlugIn>> slots;
};
} // namespace

TEST_F (Rack_OrderedGuiTest, RowsAreDrawnWithTheirStatesAndTheRemoveButtonUncovered)
{
    // Switches off the second insert, which is slots[1]. The change reaches the session through
    // the message loop, hence the wait before anything is drawn.
    fake.sendData (rack.client.mixerPaths.GetEffectValuePath (0, 1, kPropPower), false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsEffectPowered (0, 1); }));
    document.selection.SetInsert (0);
    // Unit 2 is offline, so a slide of 100 to the left uncovers its remove button and the snapshot
    // shows it.
    gesture (*units[2], -100, 0);
    ASSERT_NE (Rack_Ordered_View::TestAccess::GetRemoveButton(), nullptr);

    const auto image = window.createComponentSnapshot (window.getLocalBounds());

    writeSnapshot (image, "rack-ordered-rows");

    // The highlighted slot and the plain one differ in their frame; so do the switched-off one and the plain one.
    const auto frameColour = [&] (juce::Component& row)
    {
        // The snapshot's pixels count from the window's corner, not the screen's. For slots[1], at
        // 320 across and 20 + 60 down, the pixel read is (332, 84).
        const auto origin = row.getScreenPosition() - window.getScreenPosition();
        return image.getPixelAt (origin.x + 12, origin.y + 4);
    };
    // slots[2] is neither selected nor switched off, which makes it the plain row both others are
    // compared with.
    EXPECT_NE (frameColour (*slots[0]), frameColour (*slots[2]));
    EXPECT_NE (frameColour (*slots[1]), frameColour (*slots[2]));
}

TEST_F (Rack_OrderedGuiTest, DoubleClickRenamesAnOnlineUnitAndExplainsWhyAnOfflineOneCannotBe)
{
    // The handler has to be in place before the double click, because it is what answers the
    // dialog.
    WhenModal<Rack_GetStringDialog> rename (
        [] (Rack_GetStringDialog& dialog)
        {
            EXPECT_EQ (testAccess (dialog).GetMessageLabel()->getText(), "Renaming device \"Main\".");
            EXPECT_EQ (dialog.GetTextLabel()->getText (true), "Main");
            dialog.GetTextLabel()->setText ("Stage Left", juce::dontSendNotification);
            // triggerClick posts the click as a message, so this handler returns before the dialog
            // reacts to it.
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    doubleClick (*units[0]);
    EXPECT_TRUE (rename.hasRunAndClosed());
    // The session is expected to hold the new name at once, while the message to the fake server
    // is given time to arrive.
    EXPECT_EQ (rack.session.GetDeviceName (0), "Stage Left");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fake.lastSet ("/mixer_0/DeviceName/value") != nullptr; }));
    EXPECT_EQ (fake.lastSet ("/mixer_0/DeviceName/value")->value.toString(), "Stage Left");

    // A blank name is not sent, and the user is told why.
    WhenModal<Rack_GetStringDialog> blank (
        [] (Rack_GetStringDialog& dialog)
        {
            dialog.GetTextLabel()->setText ("   ", juce::dontSendNotification);
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    juce::String why;
    // Both handlers are armed before the one double click that sets them off: the OK on the blank
    // name leads straight to the question.
    WhenModal<Rack_Question> kept (
        [&why] (Rack_Question& question)
        {
            why = testAccess (question).GetMessageLabel().getText();
            testAccess (question).GetButton (0).triggerClick();
        });
    doubleClick (*units[0]);
    EXPECT_TRUE (blank.hasRunAndClosed() && kept.hasRunAndClosed());
    EXPECT_EQ (why, "The device name cannot be empty. \"Stage Left\" is kept.");
    // The name kept is the one set by the first rename above, so the parts of this test depend on
    // their order.
    EXPECT_EQ (rack.session.GetDeviceName (0), "Stage Left");

    // The refusal is asked through the prompt service, which answers it from its script.
    testAccess (*prompts).showOwnWindows (false);
    doubleClick (*units[2]);
    ASSERT_FALSE (testAccess (*prompts).getRecords().empty());
    const auto& refusal = testAccess (*prompts).getRecords().back();
    EXPECT_EQ (refusal.kind, ScriptedPromptService::Kind::question);
    EXPECT_EQ (refusal.message, "The device needs to be online for you to be able to rename it.");
    EXPECT_EQ (refusal.buttons, juce::StringArray ("OK"));
    // The script has answered already, so no prompt may be left open.
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_EQ (rack.session.GetDeviceName (2), "Madi");
}

TEST_F (Rack_OrderedGuiTest, ReorderingTheInsertsOfAnIsolatedChannelIsRefusedWithAMessage)
{
    fake.sendData ("/mixer_0/input_0/Isolate/value", true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack.session.IsIsolated (0); }));

    testAccess (*prompts).showOwnWindows (false);
    // MoveTo is called directly, without a drag, so the refusal is shown to come from the move
    // itself and not from the mouse handling.
    slots[0]->MoveTo (1);
    ASSERT_EQ (testAccess (*prompts).getRecords().size(), 1u);
    EXPECT_EQ (testAccess (*prompts).getRecords()[0].message,
               "The channel needs to be out of isolation for you to be able to reorder its plug-ins.");
    // The refusal comes before the editor is asked for anything.
    EXPECT_TRUE (edits.calls.empty());

    fake.sendData ("/mixer_0/input_0/Isolate/value", false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsIsolated (0); }));
    slots[0]->MoveTo (1);
    // The last two numbers are the slot moved and its new place, here 0 to 1. It is the sole entry
    // because the refused attempt recorded none.
    EXPECT_EQ (edits.calls, std::vector<juce::String> { "shuffle 0 0 1" });
}
