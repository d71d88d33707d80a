/*
 * Checks the blocks at the top of an input strip: preamp controls and slot, line reference, S/PDIF
 * converter and the plates. Tests build a block on an input of the matching kind, click or turn
 * its widgets and read the property, then undo or write the property directly and read the widget.
 * A recurring rule is that a switch can be shown off and disabled while its stored value stays, so
 * what a button shows and what the input holds are checked apart. Some states come from outside
 * the input, namely the partner channel and the unit's clock source.
 */
#include "tests/ui/UiTestAccess.h"
#include "BlockTestFixture.h"

#include "ui/blocks/KorvalaInputADATTopPlate.h"
#include "ui/blocks/KorvalaInputLineReference.h"
#include "ui/blocks/KorvalaInputLineTopPlate.h"
#include "ui/blocks/KorvalaInputMicPreControls.h"
#include "ui/blocks/KorvalaInputMicPreInsert.h"
#include "ui/blocks/KorvalaInputSPDIFSRC.h"
#include "ui/blocks/KorvalaInputSPDIFTopPlate.h"

using InputPreampBlocksTest = BlockTest;

// The mic/line button and the Hi-Z indicator have the same rectangle on purpose: one takes the
// place of the other, and without Hi-Z the indicator is hidden.
TEST_F (InputPreampBlocksTest, MicPreControlsLayOutTheirWidgets)
{
    auto& talvern = mixerOfType (0);
    KorvalaInputMicPreControls block (&inputOn (talvern, 0));
    EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, 153));

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &testAccess (block).getCurrentGainKnob(), { 19, 5, 36, 36 } },
        { &testAccess (block).getGainLabel(), { 13, 41, 49, 16 } },
        { &testAccess (block).getMicLineButton(), { 3, 59, 34, 31 } },
        { &testAccess (block).getHiZIndicator(), { 3, 59, 34, 31 } },
        { &testAccess (block).getLowCutButton(), { 36, 58, 34, 31 } },
        { &testAccess (block).getPhantomButton(), { 3, 90, 34, 31 } },
        { &testAccess (block).getPadButton(), { 38, 90, 34, 31 } },
        { &testAccess (block).getPhaseButton(), { 3, 122, 34, 31 } },
        { &testAccess (block).getLinkButton(), { 38, 122, 34, 31 } },
    };

    for (const auto& [widget, bounds] : expected)
        EXPECT_EQ (widget->getBounds(), bounds) << widget->getName();

    // Comparing addresses shows which of the knob objects is in use. The block keeps several knobs
    // and exchanges them by visibility.
    EXPECT_EQ (&testAccess (block).getCurrentGainKnob(), &testAccess (block).getNormalGainKnob());
    EXPECT_TRUE (testAccess (block).getNormalGainKnob().isVisible());
    EXPECT_FALSE (testAccess (block).getSelectedGainKnob().isVisible());
    EXPECT_FALSE (testAccess (block).getHiZIndicator().isVisible());
}

TEST_F (InputPreampBlocksTest, MicPreButtonsWriteTheUnitAsOneUndoStepEachAndFollowOtherWriters)
{
    auto& talvern = mixerOfType (0);
    auto& input = inputOn (talvern, 2);
    // IO type 0 is the microphone setting. At line level phantom power and pad are disabled, and
    // their clicks below would do nothing.
    ASSERT_EQ (input.SetIntValue (kPropIOType, 0, 0), kMxSuccess);
    KorvalaInputMicPreControls block (&input);
    takeCalls();

    // A button is paired with the property it has to write, so a button wired to the wrong switch
    // fails on its own row.
    const std::pair<juce::Button*, int> buttons[] = { { &testAccess (block).getLowCutButton(), kPropLowCut },
                                                      { &testAccess (block).getPhantomButton(), kProp48VEnable },
                                                      { &testAccess (block).getPadButton(), kPropPad },
                                                      { &testAccess (block).getPhaseButton(), kPropPhaseInvert } };

    for (const auto& [button, property] : buttons)
    {
        SCOPED_TRACE (button->getName().toStdString());
        click (*button);
        EXPECT_TRUE (input.GetBoolValue (property));
        EXPECT_FALSE (takeCalls().isEmpty()) << "the switch reaches the unit";

        // One undo must take back the click in the property and in the button, which shows that
        // the block also listens to changes it did not make itself.
        ASSERT_TRUE (undoManager.undo());
        EXPECT_FALSE (input.GetBoolValue (property));
        EXPECT_FALSE (button->getToggleState()) << "the undo shows in the block";

        ASSERT_EQ (input.SetBoolValue (property, true, 0), kMxSuccess);
        EXPECT_TRUE (button->getToggleState()) << "another writer's change shows at once";
        // The switch is put back, so the next button is tested with this one off.
        ASSERT_EQ (input.SetBoolValue (property, false, 0), kMxSuccess);
    }

    // The knob works on the tapered 0 to 1 value while the label is made from the gain itself, so
    // one write has to update both.
    ASSERT_EQ (input.SetFloatValue (kPropGainTapered, 0.5f, 0), kMxSuccess);
    EXPECT_DOUBLE_EQ (testAccess (block).getCurrentGainKnob().getValue(), 0.5);
    EXPECT_EQ (testAccess (block).getGainLabel().getText(),
               KorvalaInputMicPreControls::formatGain (input.GetFloatValue (kPropGain)));

    // Two changes in a row count as one turn: the undo goes past 0.75 straight to 0.5, the value
    // written before the turn.
    testAccess (block).getCurrentGainKnob().setValue (0.75, juce::sendNotificationSync);
    testAccess (block).getCurrentGainKnob().setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (input.GetFloatValue (kPropGainTapered), 1.0f) << "the top of the knob reaches the maximum";
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (input.GetFloatValue (kPropGainTapered), 0.5f) << "a turn undoes in one step";
}

// Phantom power is stored as on before the switch to line level, so the button going dark is the
// block's doing and not its starting state.
TEST_F (InputPreampBlocksTest, LineLevelGreysPhantomAndPadWithoutWritingThem)
{
    auto& talvern = mixerOfType (0);
    auto& input = inputOn (talvern, 2);
    ASSERT_EQ (input.SetIntValue (kPropIOType, 0, 0), kMxSuccess);
    ASSERT_EQ (input.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    KorvalaInputMicPreControls block (&input);
    EXPECT_TRUE (testAccess (block).getPhantomButton().getToggleState());
    EXPECT_TRUE (testAccess (block).getPhantomButton().isEnabled());

    // The click moves the IO type from 0 (microphone) to 1 (line), and the block refreshes the two
    // dependent buttons from that change.
    click (testAccess (block).getMicLineButton());
    EXPECT_EQ (input.GetIntValue (kPropIOType), 1);
    EXPECT_FALSE (testAccess (block).getPhantomButton().getToggleState());
    EXPECT_FALSE (testAccess (block).getPhantomButton().isEnabled());
    EXPECT_FALSE (testAccess (block).getPadButton().isEnabled());
    EXPECT_TRUE (testAccess (block).getMicLineButton().getToggleState());
}

// Inputs 0 and 1 form a pair with a block on each. Only the left input is written, so whatever
// changes in the right block came from it watching its partner.
TEST_F (InputPreampBlocksTest, HiZReplacesMicLineAndLocksTheLinkOfBothChannels)
{
    auto& talvern = mixerOfType (0);
    auto& left = inputOn (talvern, 0);
    auto& right = inputOn (talvern, 1);
    ASSERT_EQ (left.SetIntValue (kPropIOType, 0, 0), kMxSuccess);
    // Phantom power is set first, so the test can tell a button that is only shown off from a
    // property that was cleared.
    ASSERT_EQ (left.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    KorvalaInputMicPreControls leftBlock (&left);
    KorvalaInputMicPreControls rightBlock (&right);

    ASSERT_EQ (left.SetBoolValue (kPropHiZ, true, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (leftBlock).getMicLineButton().isVisible());
    EXPECT_TRUE (testAccess (leftBlock).getHiZIndicator().isVisible());
    EXPECT_TRUE (testAccess (leftBlock).getHiZIndicator().getToggleState());
    EXPECT_FALSE (testAccess (leftBlock).getPhantomButton().getToggleState());
    EXPECT_FALSE (testAccess (leftBlock).getPhantomButton().isEnabled());
    EXPECT_FALSE (testAccess (leftBlock).getPadButton().isEnabled());
    EXPECT_FALSE (testAccess (leftBlock).getLinkButton().isEnabled());
    EXPECT_FALSE (testAccess (rightBlock).getLinkButton().isEnabled()) << "the partner's Hi-Z locks the link too";
    EXPECT_TRUE (left.GetBoolValue (kProp48VEnable)) << "shown off, not written";
    renderOnStrip (leftBlock, "type0_mic_pre_controls_hiz");

    // A click that gets through anyway is put back without a write.
    testAccess (rightBlock).getLinkButton().setToggleState (true, juce::dontSendNotification);
    rightBlock.buttonClicked (&testAccess (rightBlock).getLinkButton());
    EXPECT_FALSE (testAccess (rightBlock).getLinkButton().getToggleState());
    EXPECT_FALSE (right.GetBoolValue (kPropStereo));

    // Clearing Hi-Z on the left has to free the right block's link button as well, not only
    // restore the left block.
    ASSERT_EQ (left.SetBoolValue (kPropHiZ, false, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (leftBlock).getMicLineButton().isVisible());
    EXPECT_TRUE (testAccess (rightBlock).getLinkButton().isEnabled());
}

// Two conditions pick one of four knobs: whether the input is selected on the front panel and
// whether a custom preamp is active. The test walks from normal to selected, custom selected and
// custom.
TEST_F (InputPreampBlocksTest, FrontPanelSelectionAndCustomPreampChooseTheKnob)
{
    auto& talvern = mixerOfType (0);
    auto& input = inputOn (talvern, 0);
    ASSERT_EQ (input.SetFloatValue (kPropGainTapered, 0.25f, 0), kMxSuccess);
    KorvalaInputMicPreControls block (&input);

    ASSERT_EQ (input.SetBoolValue (kPropSelectedOnFrontPanel, true, 0), kMxSuccess);
    EXPECT_EQ (&testAccess (block).getCurrentGainKnob(), &testAccess (block).getSelectedGainKnob());
    EXPECT_TRUE (testAccess (block).getSelectedGainKnob().isVisible());
    EXPECT_FALSE (testAccess (block).getNormalGainKnob().isVisible());
    // The value was set before the exchange, so the knob that appears must take it over and not
    // start from its own default.
    EXPECT_DOUBLE_EQ (testAccess (block).getSelectedGainKnob().getValue(), 0.25)
        << "the same value in the other picture";

    ASSERT_EQ (setPointer (input, kPropCustomIntegratedPreamp, makePlugin ("Tube Preamp").release()), kMxSuccess);
    // The plugin and its power switch are both set before the preamp is expected to be active.
    ASSERT_EQ (input.SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);
    ASSERT_TRUE (input.IsCustomPreampActive());
    EXPECT_EQ (&testAccess (block).getCurrentGainKnob(), &testAccess (block).getCustomSelectedGainKnob());

    ASSERT_EQ (input.SetBoolValue (kPropSelectedOnFrontPanel, false, 0), kMxSuccess);
    EXPECT_EQ (&testAccess (block).getCurrentGainKnob(), &testAccess (block).getCustomGainKnob());

    // The knob's interval follows a property of the input while the block is attached. A value of
    // 0x50 gives 0.2, so five steps go from 0 to 1; 0x05 gives the much finer 1/48.
    for (const auto& [steps, interval] : { std::pair { 0x50, 0.2 }, std::pair { 0x05, 1.0 / 48.0 } })
    {
        ASSERT_EQ (input.SetIntValue (kPropPreampInputKnobSteps, steps, 0), kMxSuccess);
        EXPECT_DOUBLE_EQ (testAccess (block).getCurrentGainKnob().getInterval(), interval) << steps;
    }
}

// The box is a front for the pad switch: item 0, "-10 dBV", means pad on and item 1, "+4 dBu",
// means pad off.
TEST_F (InputPreampBlocksTest, LineReferenceChoosesThePadAndFollowsIt)
{
    auto& talvern = mixerOfType (0);
    auto& input = inputOn (talvern, 4);
    KorvalaInputLineReference block (&input);
    ASSERT_NE (testAccess (block).getComboBox(), nullptr);
    auto& box = *testAccess (block).getComboBox();
    EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, 39));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (1, 15, 71, 18));
    takeCalls();

    for (const auto& [index, pad] : { std::pair { 0, true }, std::pair { 1, false } })
    {
        box.setSelectedItemIndex (index, juce::sendNotificationSync);
        EXPECT_EQ (input.GetBoolValue (kPropPad), pad) << box.getText();
    }

    EXPECT_FALSE (takeCalls().isEmpty());

    // Two choices were made, 0 and then 1. One undo takes back only the second, so the pad is on
    // again and the box returns to the first item.
    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (input.GetBoolValue (kPropPad)) << "each choice is one undo step";
    EXPECT_EQ (box.getText(), "-10 dBV");

    ASSERT_EQ (input.SetBoolValue (kPropPad, false, 0), kMxSuccess);
    EXPECT_EQ (box.getText(), "+4 dBu") << "another writer's change moves the box";
    // Moving the box from a property change must not count as a user's choice, or the box would
    // write to the input it is just following.
    EXPECT_FALSE (input.GetBoolValue (kPropPad)) << "without writing back";
}

TEST_F (InputPreampBlocksTest, BlocksOfA64ChannelUnitThatHaveNoReferenceAreEmpty)
{
    auto& madi = mixerOfType (3);
    KorvalaInputLineReference block (&input (madi, 0));
    EXPECT_EQ (testAccess (block).getComboBox(), nullptr);
    EXPECT_EQ (block.getNumChildComponents(), 0);
    EXPECT_TRUE (block.getBounds().isEmpty());
    // The block was given an input but did not attach to it, so there is nothing for it to let go
    // of later.
    EXPECT_EQ (block.getMixerObject(), nullptr);
    EXPECT_EQ (testAccess<PropertyChangeListener> (block).getNumPropertyListeners(), 0);
}

TEST_F (InputPreampBlocksTest, SampleRateConverterIsGreyWhileTheUnitClocksFromSpdif)
{
    auto& talvern = mixerOfType (0);
    // IO type 2 picks the S/PDIF input, the one the converter belongs to.
    auto& input = firstInputOfIOType (talvern, 2);
    ASSERT_EQ (input.SetBoolValue (kPropSRCActive, true, 0), kMxSuccess);
    KorvalaInputSPDIFSRC block (&input);
    auto& button = testAccess (block).getEnableButton();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (28, 16, 21, 19));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.isEnabled());

    click (button);
    EXPECT_FALSE (input.GetBoolValue (kPropSRCActive));
    // The undo also brings the converter back on, which the clock part below relies on: only a lit
    // button can be seen to go off.
    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (button.getToggleState());

    // The clock source belongs to the root object, so the block has to listen there in addition to
    // its input.
    ASSERT_EQ (root().SetIntValue (kPropClockSource, KorvalaInputSPDIFSRC::spdifClockSource, 0), kMxSuccess);
    EXPECT_FALSE (button.isEnabled());
    EXPECT_FALSE (button.getToggleState()) << "the change of clock shows it off";

    // Attaching again reads the input anew. The button lights up because the stored value was not
    // changed by the clock, yet it stays disabled as long as the unit clocks from S/PDIF.
    block.detachFromMixerObject();
    block.attachToMixerObject (&input);
    EXPECT_TRUE (button.getToggleState()) << "a refresh shows the stored state";
    EXPECT_FALSE (button.isEnabled());
}

// The slot is an insert of the preamp kind. It must pick up a plugin set on the input after the
// block was attached, showing the name as tooltip and making the enable button usable.
TEST_F (InputPreampBlocksTest, PreampSlotFollowsTheCustomPreamp)
{
    auto& talvern = mixerOfType (0);
    auto& input = inputOn (talvern, 0);
    KorvalaInputMicPreInsert block (&input);
    auto& slot = testAccess (block).getSlot();
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (1, 15, 73, 18));
    EXPECT_EQ (testAccess (slot).getSlotKind(), KorvalaInsert::preampSlot);
    // The test attaches the block explicitly after constructing it, as the rendering test below
    // does too.
    block.attachToMixerObject (&input);

    ASSERT_EQ (setPointer (input, kPropCustomIntegratedPreamp, makePlugin ("Tube Preamp").release()), kMxSuccess);
    EXPECT_EQ (testAccess (slot).getSelector().getTooltip(), "Tube Preamp");
    EXPECT_TRUE (testAccess (slot).getEnableButton().isEnabled());

    click (testAccess (slot).getEnableButton());
    // The property is compared with the button's state and not with a fixed value, so the check
    // holds whichever way the click switched it.
    EXPECT_EQ (input.GetBoolValue (kPropCustomIntegratedPreampPower),
               testAccess (slot).getEnableButton().getToggleState());
}

TEST_F (InputPreampBlocksTest, BlocksRenderForEachMixerType)
{
    for (int type : { 0, 1, 3 })
    {
        auto& mixer = mixerOfType (type);
        auto& first = input (mixer, 0);
        const auto prefix = "type" + juce::String (type) + "_";
        // A gain above zero moves the knob away from its lowest position in the pictures.
        ASSERT_EQ (first.SetFloatValue (kPropGainTapered, 0.6f, 0), kMxSuccess);

        // Not every first input has a preamp, so the two preamp blocks are built only where the
        // model says there is one.
        if (first.HasPreamp())
        {
            EXPECT_EQ (first.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
            KorvalaInputMicPreControls controls (&first);
            const auto picture = renderOnStrip (controls, prefix + "mic_pre_controls");
            // The picture is 75 wide, one more than the block's own 74, and matches the width of
            // the plates checked below.
            EXPECT_EQ (picture.getWidth(), 75);

            KorvalaInputMicPreInsert preamp (&first);
            preamp.attachToMixerObject (&first);
            renderOnStrip (preamp, prefix + "mic_pre_insert");
        }

        // The reference block is constructed on type 3 as well, where it stays empty, but it is
        // drawn only for the other types.
        KorvalaInputLineReference reference (&first);
        KorvalaInputLineTopPlate linePlate (&first);
        KorvalaInputADATTopPlate adatPlate (&first);
        EXPECT_EQ (linePlate.getBounds(), juce::Rectangle<int> (0, 0, 75, 154));
        EXPECT_EQ (adatPlate.getBounds(), juce::Rectangle<int> (0, 0, 75, 193));

        if (type != 3)
        {
            renderOnStrip (reference, prefix + "line_reference");
            auto& digital = firstInputOfIOType (mixer, 2);
            KorvalaInputSPDIFSRC src (&digital);
            KorvalaInputSPDIFTopPlate spdifPlate (&digital);
            EXPECT_EQ (spdifPlate.getBounds(), juce::Rectangle<int> (0, 0, 75, 154));
            const auto picture = renderOnStrip (src, prefix + "spdif_src");
            // The pixel at 38, 25 lies in the middle of the enable button, which starts at 28, 16
            // and measures 21 by 19. Anything brighter than black there shows that the button was
            // drawn.
            EXPECT_GT (picture.getPixelAt (38, 25).getBrightness(), 0.0f);
        }
    }
}
