/*
 * Exercises the input send routing block on mixers of several types, comparing what its controls
 * show with the properties of its channel. The tests edit from either side: through the selector,
 * button, fader and knob, or straight on the channel and the root, as another writer would.
 * Property changes show in the block at once. A destination change that comes from the combo box,
 * its group or a disabled aux arrives as a message, so those tests pump the message loop before
 * they look.
 */
#include "tests/ui/UiTestAccess.h"
#include "BlockTestFixture.h"
#include "HeldModifiers.h"

#include "ui/blocks/ComboBoxGroup.h"
#include "ui/blocks/KorvalaInputSendRoutingComp.h"

namespace
{
// Keeps the box's item order, so one comparison with a list checks wording, order and count
// together.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;

    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));

    return texts;
}
} // namespace

using InputSendRoutingBlockTest = BlockTest;

TEST_F (InputSendRoutingBlockTest, OffersTheSendsOfTheMixerType)
{
    const std::pair<int, juce::StringArray> cases[] = {
        { 0, { "AUX 1", "AUX 2", "HP 1", "HP 2" } },
        { 1, { "AUX 1", "AUX 2", "CUE 1", "CUE 2", "CUE 3", "CUE 4" } },
    };

    for (const auto& [type, names] : cases)
    {
        auto& mixer = mixerOfType (type);
        // Index 2 is the first entry after the two auxes: HP 1 on type 0, CUE 1 on type 1. Both
        // are expected to work on kPropHP1Bypass, although their names differ. The last argument
        // is the group number, 100 or 101 here.
        KorvalaInputSendRoutingComp block (&input (mixer, 4), 2, 100 + type);
        // Stops the test on null, since the lines below dereference the selector.
        ASSERT_NE (testAccess (block).getSelector(), nullptr);
        EXPECT_EQ (itemTexts (*testAccess (block).getSelector()), names) << type;
        EXPECT_EQ (block.getSelectedDestinationIndex(), 2);
        EXPECT_EQ (testAccess (block).getCurrentRow().bypassProperty, kPropHP1Bypass);
        EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, 89));
        EXPECT_EQ (testAccess (block).getSelector()->getBounds(), juce::Rectangle<int> (2, 1, 52, 20));
        EXPECT_EQ (testAccess (block).getEnableButton()->getBounds(), juce::Rectangle<int> (10, 28, 21, 19));
        // The fader is larger than the block on purpose of these numbers: it runs from y -3 to 95
        // in a block 89 high, and from x 50 to 77 in a width of 74.
        EXPECT_EQ (testAccess (block).getLevelFader()->getBounds(), juce::Rectangle<int> (50, -3, 27, 98));
        renderOnStrip (block, "type" + juce::String (type) + "_send_routing");
    }

    // A type 3 input has no sends to offer, so the block must stay without children, size and
    // listeners.
    auto& madi = mixerOfType (3);
    KorvalaInputSendRoutingComp empty (&input (madi, 0), 0, 103);
    EXPECT_EQ (testAccess (empty).getSelector(), nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
    EXPECT_TRUE (empty.getBounds().isEmpty());
    EXPECT_EQ (testAccess<PropertyChangeListener> (empty).getNumPropertyListeners(), 0);
    EXPECT_EQ (empty.getSelectedDestinationIndex(), 0);
    // With no row to choose, a new index is ignored and the getter keeps answering 0.
    empty.setSelectedDestinationIndex (2);
    EXPECT_EQ (empty.getSelectedDestinationIndex(), 0);
}

TEST_F (InputSendRoutingBlockTest, ShowsAndEditsTheChosenSend)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    // Written before the block exists, so the values shown later must come from reading the
    // channel when the row is chosen, not from a change notification.
    ASSERT_EQ (channel.SetFloatValue (kPropHP2SendLevelTapered, 0.25f, 0), kMxSuccess);
    ASSERT_EQ (channel.SetBoolValue (kPropHP2Bypass, true, 0), kMxSuccess);
    KorvalaInputSendRoutingComp block (&channel, 0, 200);
    block.setSelectedDestinationIndex (3);
    ASSERT_EQ (testAccess (block).getCurrentRow().name, "HP 2");
    EXPECT_DOUBLE_EQ (testAccess (block).getLevelFader()->getValue(), 0.25);
    // The button shows the opposite of the property: bypass true means toggle off.
    EXPECT_FALSE (testAccess (block).getEnableButton()->getToggleState()) << "bypassed: dark";

    // Drops the calls gathered during set-up, so a non-empty list after the click is due to the
    // click.
    takeCalls();
    click (*testAccess (block).getEnableButton());
    EXPECT_FALSE (channel.GetBoolValue (kPropHP2Bypass)) << "the click writes the opposite bypass";
    EXPECT_FALSE (takeCalls().isEmpty());
    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (channel.GetBoolValue (kPropHP2Bypass));
    EXPECT_FALSE (testAccess (block).getEnableButton()->getToggleState());

    // Three moves in a row must form one undo step: the single undo below goes from 0.6 straight
    // back to 0.25, not to 0.5.
    for (double value : { 0.4, 0.5, 0.6 })
        testAccess (block).getLevelFader()->setValue (value, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropHP2SendLevelTapered), 0.6f);
    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropHP1SendLevelTapered),
                     channel.GetFloatDefault (kPropHP1SendLevelTapered))
        << "only the chosen send moves";
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropHP2SendLevelTapered), 0.25f);

    testAccess (block).getPanKnob()->setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropHP2PanPosition), 0.5f);

    ASSERT_EQ (channel.SetFloatValue (kPropHP2SendLevelTapered, 0.75f, 0), kMxSuccess);
    EXPECT_DOUBLE_EQ (testAccess (block).getLevelFader()->getValue(), 0.75) << "another writer's change shows";

    // Mono: the pan knob and one centred meter; stereo: two meters and no pan.
    EXPECT_TRUE (testAccess (block).getPanKnob()->isVisible());
    EXPECT_EQ (testAccess (block).getLeftMeter()->getBounds(), juce::Rectangle<int> (42, 27, 7, 54));
    EXPECT_FALSE (testAccess (block).getRightMeter()->isVisible());
    // Switched on the channel while the block is showing, so the block has to lay itself out
    // again. The left meter moves from x 42 to 33 and ends at 40, which leaves 4 pixels before the
    // right one at 44.
    ASSERT_EQ (channel.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (block).getPanKnob()->isVisible());
    EXPECT_EQ (testAccess (block).getLeftMeter()->getBounds(), juce::Rectangle<int> (33, 27, 7, 54));
    EXPECT_EQ (testAccess (block).getRightMeter()->getBounds(), juce::Rectangle<int> (44, 27, 7, 54));
    EXPECT_TRUE (testAccess (block).getRightMeter()->isVisible());
    renderOnStrip (block, "type0_send_routing_stereo");
}

TEST_F (InputSendRoutingBlockTest, AGroupMovesTogetherUnlessAltIsHeld)
{
    auto& t16 = mixerOfType (1);
    // The first two blocks share group 300 and must follow each other; the third is in 301 and
    // must not.
    KorvalaInputSendRoutingComp first (&input (t16, 0), 0, 300);
    KorvalaInputSendRoutingComp second (&input (t16, 1), 0, 300);
    KorvalaInputSendRoutingComp other (&input (t16, 2), 0, 301);
    EXPECT_EQ (testAccess (*ComboBoxGroup::getInstance()).getBoxes (300).size(), 2);
    // Cleared after the blocks are built, so the flag checked below was set by the destination
    // change and not by the set-up.
    MixerServer::SetSessionDirty (false);

    // The asynchronous notification reaches the block only when the message loop runs. Index 3 on
    // this type is CUE 2, after AUX 1, AUX 2 and CUE 1.
    testAccess (first).getSelector()->setSelectedItemIndex (3, juce::sendNotificationAsync);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return second.getSelectedDestinationIndex() == 3; }));
    EXPECT_EQ (testAccess (second).getCurrentRow().name, "CUE 2");
    EXPECT_EQ (testAccess (first).getCurrentRow().name, "CUE 2");
    EXPECT_EQ (other.getSelectedDestinationIndex(), 0) << "another group stays";
    EXPECT_TRUE (MixerServer::IsSessionDirty()) << "a destination change marks the session modified";

    {
        // Alt has to stay held until the messages are delivered, because the notification is
        // handled after setSelectedItemIndex() has returned.
        const HeldModifiers alt (juce::ModifierKeys::altModifier);
        testAccess (first).getSelector()->setSelectedItemIndex (5, juce::sendNotificationAsync);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (first).getCurrentRow().name == "CUE 4"; }));
        // Delivers what is still posted, so that a follower moved by mistake would have moved
        // before the check.
        deliverPostedMessages();
    }

    EXPECT_EQ (second.getSelectedDestinationIndex(), 3) << "with Alt only that strip moves";
}

TEST_F (InputSendRoutingBlockTest, AnAuxTheUnitCannotOfferIsGreyedAndLeft)
{
    auto& talvern = mixerOfType (0);
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 48000, 0), kMxSuccess);
    KorvalaInputSendRoutingComp onAux2 (&inputOn (talvern, 4), 1, 400);
    KorvalaInputSendRoutingComp follower (&inputOn (talvern, 5), 1, 400);
    auto& box = *testAccess (onAux2).getSelector();
    // These are item ids, which start at 1: id 1 is AUX 1 at index 0 and id 2 is AUX 2 at index 1.
    EXPECT_TRUE (box.isItemEnabled (1));
    EXPECT_TRUE (box.isItemEnabled (2));

    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    EXPECT_TRUE (box.isItemEnabled (1));
    EXPECT_FALSE (box.isItemEnabled (2)) << "one aux at high rates";
    EXPECT_FALSE (testAccess (follower).getSelector()->isItemEnabled (2));
    // Greying is immediate, but leaving AUX 2 for AUX 1 takes messages, hence the wait for both
    // blocks.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            return testAccess (onAux2).getCurrentRow().name == "AUX 1"
                   && testAccess (follower).getCurrentRow().name == "AUX 1";
        }))
        << testAccess (onAux2).getCurrentRow().name << " " << testAccess (follower).getCurrentRow().name;
}

TEST_F (InputSendRoutingBlockTest, WithNoAuxTheBlocksMoveToTheFirstHeadphoneMix)
{
    auto& first = mixerOfType (0);
    // A second unit of the same type turns mix merge on, and together with the 192000 rate that
    // leaves neither aux on offer.
    loadTemplate (0, 32790);
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    // Starts on index 0, an item that is disabled from the beginning, so the block has to move
    // without any later rate change.
    KorvalaInputSendRoutingComp block (&inputOn (first, 4), 0, 500);
    EXPECT_FALSE (testAccess (block).getSelector()->isItemEnabled (1));
    EXPECT_FALSE (testAccess (block).getSelector()->isItemEnabled (2));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (block).getCurrentRow().name == "HP 1"; }))
        << testAccess (block).getCurrentRow().name;
}

TEST_F (InputSendRoutingBlockTest, DetachedBlockIgnoresTheRoot)
{
    auto& talvern = mixerOfType (0);
    KorvalaInputSendRoutingComp block (&inputOn (talvern, 4), 1, 600);
    // An attached block on AUX 2 would move to AUX 1 at the rate set below, as the greying test
    // shows. Staying on AUX 2 therefore proves that the detached one no longer listens.
    block.detachFromMixerObject();
    EXPECT_EQ (testAccess<PropertyChangeListener> (block).getNumPropertyListeners(), 0);
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    deliverPostedMessages();
    EXPECT_EQ (testAccess (block).getCurrentRow().name, "AUX 2") << "nothing follows the rate while unbound";
}
