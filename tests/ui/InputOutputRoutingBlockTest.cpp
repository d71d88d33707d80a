/*
 * Checks the block that picks an input's direct output. Tests write the destination on the input
 * or pass a menu id to the block's callback, then compare the property, the chooser's text and a
 * newly created menu. The id of a destination item is the destination itself, with -1 for the
 * monitor; the mirror switch and the free route count have ids of their own. The state of the
 * whole unit matters as well: its sample rate closes the chooser, and its monitor output can grey
 * a destination.
 */
#include "tests/ui/UiTestAccess.h"
#include "BlockTestFixture.h"

#include "ui/blocks/KorvalaInputOutputRoutingComp.h"

namespace
{
// Returns the first output whose IO type is 6. Without one it records a failure that does not stop
// the test and returns null, so the caller has to check the pointer before using it.
CMxBase* monitorOutputOf (CMxMixer& mixer)
{
    for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
        if (mixer.FindChild (kOutput, i)->GetIntValue (kPropIOType) == 6)
            return mixer.FindChild (kOutput, i);

    ADD_FAILURE() << "no monitor output";
    return nullptr;
}
} // namespace

using InputOutputRoutingBlockTest = BlockTest;

TEST_F (InputOutputRoutingBlockTest, ShowsTheDestinationByMixerTypeAndIsEmptyOnA64ChannelUnit)
{
    for (int type : { 0, 1 })
    {
        auto& mixer = mixerOfType (type);
        auto& channel = inputOn (mixer, 4);
        KorvalaInputOutputRoutingComp block (&channel);
        ASSERT_NE (testAccess (block).getChooser(), nullptr);
        EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, 36));
        EXPECT_EQ (testAccess (block).getCaption()->getBounds(), juce::Rectangle<int> (0, 0, 74, 16));
        EXPECT_EQ (testAccess (block).getChooser()->getBounds(), juce::Rectangle<int> (1, 16, 71, 19));
        EXPECT_EQ (testAccess (block).getChooser()->getText(), "Monitor");

        ASSERT_EQ (channel.SetIntValue (kPropOutputDestination, 17, 0), kMxSuccess);
        EXPECT_EQ (testAccess (block).getChooser()->getText(), type == 0 ? "ADAT 2" : "Line 10")
            << "a change made elsewhere shows";
        renderOnStrip (block, "type" + juce::String (type) + "_output_routing");
    }

    auto& madi = mixerOfType (3);
    // On this unit the block adds no widgets, takes no space and registers no listener, so a strip
    // can hold it without a special case.
    KorvalaInputOutputRoutingComp empty (&input (madi, 0));
    EXPECT_EQ (empty.getNumChildComponents(), 0);
    EXPECT_TRUE (empty.getBounds().isEmpty());
    EXPECT_EQ (testAccess<PropertyChangeListener> (empty).getNumPropertyListeners(), 0);
}

TEST_F (InputOutputRoutingBlockTest, AboveNinetySixKilohertzTheChooserIsClosed)
{
    auto& talvern = mixerOfType (0);
    KorvalaInputOutputRoutingComp block (&inputOn (talvern, 4));
    // The rate changes while the block is attached, so the chooser has to follow the root object
    // and not only its input.
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    EXPECT_EQ (testAccess (block).getChooser()->getText(), "-");
    EXPECT_FALSE (testAccess (block).getChooser()->isEnabled());
    EXPECT_EQ (testAccess (block).getChooser()->createMenu().getNumItems(), 0) << "it cannot be opened for a choice";

    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 48000, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (block).getChooser()->isEnabled());
    // The closed chooser showed "-" without touching the destination, so the old choice is back
    // once the rate allows it.
    EXPECT_EQ (testAccess (block).getChooser()->getText(), "Monitor");
}

TEST_F (InputOutputRoutingBlockTest, MenuListsTheDestinationsTheInputDescribes)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    KorvalaInputOutputRoutingComp block (&channel);

    auto menu = testAccess (block).getChooser()->createMenu();
    auto items = itemsOf (menu);
    // At least three items: the monitor, a destination and the foot with the free routes.
    ASSERT_GE (items.size(), 3u);
    EXPECT_EQ (items.front(), (std::pair<int, juce::String> { -1, "Monitor" }));
    EXPECT_TRUE (findItem (menu, -1)->isTicked);
    EXPECT_EQ (std::count_if (items.begin(), items.end(),
                              [] (auto& item)
                              { return item.first == KorvalaInputOutputRoutingComp::mirrorToMonitorItem; }),
               0)
        << "no mirror item while on the monitor";
    EXPECT_EQ (items.back().first, KorvalaInputOutputRoutingComp::routesAvailableItem);
    EXPECT_NE (findItem (menu, 8), nullptr);
    EXPECT_EQ (findItem (menu, 8)->text, "Line 1");

    takeCalls();
    block.popupMenuItemChosen (testAccess (block).getChooser(), 10);
    EXPECT_EQ (channel.GetIntValue (kPropOutputDestination), 10);
    EXPECT_TRUE (channel.GetBoolValue (kPropDirectOutputMonitorMixEnable))
        << "leaving the monitor keeps the input in it";
    EXPECT_FALSE (takeCalls().isEmpty()) << "the route reaches the unit";
    EXPECT_FALSE (undoManager.canUndo()) << "routing records no undo step";
    EXPECT_EQ (testAccess (block).getChooser()->getText(), "Line 3");

    // A menu holds the state of the moment it was made, so a new one is needed to see the ticks
    // after the choice.
    menu = testAccess (block).getChooser()->createMenu();
    ASSERT_NE (findItem (menu, KorvalaInputOutputRoutingComp::mirrorToMonitorItem), nullptr);
    EXPECT_TRUE (findItem (menu, KorvalaInputOutputRoutingComp::mirrorToMonitorItem)->isTicked);
    EXPECT_TRUE (findItem (menu, 10)->isTicked);
    EXPECT_FALSE (findItem (menu, 8)->isTicked);

    // The mirror item toggles the flag and leaves the destination alone.
    block.popupMenuItemChosen (testAccess (block).getChooser(), KorvalaInputOutputRoutingComp::mirrorToMonitorItem);
    EXPECT_FALSE (channel.GetBoolValue (kPropDirectOutputMonitorMixEnable));
    block.popupMenuItemChosen (testAccess (block).getChooser(), -1);
    EXPECT_EQ (channel.GetIntValue (kPropOutputDestination), -1);
    EXPECT_FALSE (channel.GetBoolValue (kPropDirectOutputMonitorMixEnable))
        << "going back to the monitor leaves the flag";
}

// A unit of this type has eight direct outputs. With three in use 5 mono routes remain, and 5 / 2
// rounds down to 2 stereo pairs.
TEST_F (InputOutputRoutingBlockTest, FootCountsTheFreeDirectOutputs)
{
    auto& talvern = mixerOfType (0);
    // The block sits on input 0 only, yet its count takes in the other inputs of the mixer.
    KorvalaInputOutputRoutingComp block (&inputOn (talvern, 0));
    EXPECT_EQ (block.getRoutesAvailableText(), "Routes Available:\n8 Mono or 4 Stereo");

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (input (talvern, i).SetIntValue (kPropOutputDestination, 8 + i, 0), kMxSuccess);

    EXPECT_EQ (block.countRoutedInputs(), 3);
    EXPECT_EQ (block.getRoutesAvailableText(), "Routes Available:\n5 Mono or 2 Stereo");

    // Inputs 3 to 7 take the outputs 11 to 15, which uses up the last five.
    for (int i = 3; i < 8; ++i)
        ASSERT_EQ (input (talvern, i).SetIntValue (kPropOutputDestination, 8 + i, 0), kMxSuccess);

    EXPECT_EQ (block.getRoutesAvailableText(), "Routes Available:\n0 Mono or 0 Stereo");
}

TEST_F (InputOutputRoutingBlockTest, ADestinationMirroringTheMonitorIsGreyed)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    auto* monitor = monitorOutputOf (talvern);
    ASSERT_NE (monitor, nullptr);
    // This 6 is a destination, not the IO type 6 that marks the monitor output in the helper
    // above.
    ASSERT_EQ (channel.SetIntValue (kPropOutputDestination, 6, 0), kMxSuccess);
    KorvalaInputOutputRoutingComp block (&channel);
    const auto normal = testAccess (block).getChooser()->findColour (juce::ComboBox::textColourId);
    // If the normal colour equalled the mirrored one, the checks below would prove nothing.
    EXPECT_NE (normal, KorvalaCROutputListener::getMirroredItemColour());

    // The switch is a property of the monitor output, so the block must listen to that object
    // besides its own input.
    ASSERT_EQ (monitor->SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
    EXPECT_EQ (testAccess (block).getChooser()->findColour (juce::ComboBox::textColourId),
               KorvalaCROutputListener::getMirroredItemColour())
        << "the mirror switched on elsewhere shows at once";

    const auto menu = testAccess (block).getChooser()->createMenu();
    ASSERT_NE (findItem (menu, 6), nullptr);
    EXPECT_TRUE (findItem (menu, 6)->text.endsWith (" (Mirrors Monitor)"));
    // The item stays in the menu with its suffix but cannot be chosen, so the user sees why.
    EXPECT_FALSE (findItem (menu, 6)->isEnabled);
    renderOnStrip (block, "type0_output_routing_mirrored");

    ASSERT_EQ (monitor->SetBoolValue (kPropCRToSPDIF, false, 0), kMxSuccess);
    EXPECT_EQ (testAccess (block).getChooser()->findColour (juce::ComboBox::textColourId), normal);
}
