/*
 * Checks the input fader block against a model input, from both sides. A test takes an input from
 * a mixer the fixture builds, constructs the block on it, then works one side and reads the other:
 * a widget change must land in a property, a property write must show in a widget. Where calls to
 * the unit are checked, takeCalls runs first so that earlier traffic is not credited to the
 * action. The last test covers further input blocks too, and what becomes of them when the object
 * tree is emptied under them.
 */
#include "tests/ui/UiTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "BlockTestFixture.h"
#include "FaderScaleChecks.h"

#include "model/ApplicationServices.h"
#include "ui/blocks/KorvalaInputFader.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaInputMicPreControls.h"
#include "ui/blocks/KorvalaInputOutputRoutingComp.h"
#include "ui/blocks/KorvalaInputSendRoutingComp.h"
#include "platform/services/ScopedInstall.h"

namespace
{
/** Application services whose settings file holds one value. */
struct SettingsWith : ApplicationServices
{
    // The file gets a fresh temporary name, so a run does not pick up settings left by another
    // one.
    SettingsWith (const juce::String& key, bool value)
        : settings (juce::File::createTempFile (".settings"), juce::PropertiesFile::Options())
    {
        // The value is in place before the services are installed, so a block that reads the
        // setting while it is constructed already finds it.
        settings.setValue (key, value);
    }

    ~SettingsWith() override { settings.getFile().deleteFile(); }

    // The pointer is to a member, so it is good only as long as this object lives.
    juce::PropertiesFile* getSettings() override { return &settings; }

    juce::PropertiesFile settings;
};
} // namespace

using InputFaderBlockTest = BlockTest;

// The block holds a mono and a stereo set of meters and pan knobs at once and shows one of them,
// so the test checks the places of both sets first and then which set is visible as the link
// changes.
TEST_F (InputFaderBlockTest, LaysOutMonoAndStereoControls)
{
    auto& talvern = mixerOfType (0);
    auto& left = inputOn (talvern, 4);
    KorvalaInputFader block (&left);
    ASSERT_NE (testAccess (block).getPanKnob(), nullptr);

    EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, 296));
    // Rectangles are x, y, width, height inside the block. The pan knobs of the pair (x 1 to 36
    // and 37 to 72) cover the place of the mono knob (x 14 to 60), which works only because the
    // two sets are not shown together. The two value labels likewise lie over the strip of the
    // name label.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &block.getNameLabel(), { 0, 282, 74, 16 } },
        { testAccess (block).getPanKnob(), { 14, 5, 46, 40 } },
        { &testAccess (block).getSoloButton(), { 1, 46, 37, 35 } },
        { &testAccess (block).getMuteButton(), { 36, 46, 37, 35 } },
        { &testAccess (block).getFader(), { 4, 80, 28, 204 } },
        { testAccess (block).getLeftPanKnob(), { 1, 5, 35, 32 } },
        { testAccess (block).getRightPanKnob(), { 37, 5, 35, 32 } },
        { &testAccess (block).getMeterLabel(), { 5, 283, 31, 15 } },
        { &testAccess (block).getFaderLabel(), { 38, 283, 31, 15 } },
    };

    for (const auto& [widget, bounds] : expected)
        EXPECT_EQ (widget->getBounds(), bounds) << widget->getName();

    // Only the positions are compared here, not the sizes. The mono meter starts at x 43, between
    // the starts of the stereo pair at 37 and 47.
    EXPECT_EQ (testAccess (block).getMonoMeter().getPosition(), juce::Point<int> (43, 82));
    EXPECT_EQ (testAccess (block).getLeftMeter().getPosition(), juce::Point<int> (37, 82));
    EXPECT_EQ (testAccess (block).getRightMeter().getPosition(), juce::Point<int> (47, 82));
    EXPECT_EQ (block.getNameLabel().getText(), left.GetStringValue (kPropName));
    EXPECT_FALSE (testAccess (block).getFaderLabel().isVisible()) << "the value labels are off by default";

    // The order of this list is the order of the expected vectors below: mono meter, mono pan,
    // left meter, right meter, left pan, right pan. A change here needs the same change there. The
    // block is a parameter because a second one is checked further down.
    const auto visibleIn = [] (KorvalaInputFader& shown)
    {
        return std::vector<bool> {
            testAccess (shown).getMonoMeter().isVisible(),    testAccess (shown).getPanKnob()->isVisible(),
            testAccess (shown).getLeftMeter().isVisible(),    testAccess (shown).getRightMeter().isVisible(),
            testAccess (shown).getLeftPanKnob()->isVisible(), testAccess (shown).getRightPanKnob()->isVisible()
        };
    };
    const auto visible = [&] { return visibleIn (block); };
    const std::vector<bool> mono { true, true, false, false, false, false };
    const std::vector<bool> stereo { false, false, true, true, true, true };
    EXPECT_EQ (visible(), mono);
    renderOnStrip (block, "type0_input_fader_mono", true);

    // The write goes to the input and not through the block, so the switch to the stereo set has
    // to come from the block listening to the property.
    ASSERT_EQ (left.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_EQ (visible(), stereo) << "a link made elsewhere shows at once";
    // The second pan position is stored on the left input too, although it drives the right knob.
    // The value 0.5 has an exact float form, so the comparison as double holds.
    ASSERT_EQ (left.SetFloatValue (kPropCRPanPosition2, 0.5f, 0), kMxSuccess);
    EXPECT_DOUBLE_EQ (testAccess (block).getRightPanKnob()->getValue(), 0.5);
    renderOnStrip (block, "type0_input_fader_stereo", true);

    // A block made for a pair that is linked already (the window built again after a session load or a unit
    // plugged in) shows the pair from the start.
    {
        // This second block lives on the same input as the first, which stays attached; it gets no
        // change of the link to react to, only the state it finds.
        KorvalaInputFader madeLinked (&left);
        EXPECT_EQ (visibleIn (madeLinked), stereo);
    }

    // Unlinking has to bring back the mono knob with the input's current pan, not just make it
    // visible.
    ASSERT_EQ (left.SetBoolValue (kPropStereo, false, 0), kMxSuccess);
    EXPECT_EQ (visible(), mono);
    EXPECT_DOUBLE_EQ (testAccess (block).getPanKnob()->getValue(), left.GetFloatValue (kPropCRPanPosition));
}

TEST_F (InputFaderBlockTest, EveryMixerTypeRendersAndA64ChannelUnitHasNoPans)
{
    // The types are the Talvern (0), the T16 (1) and the 64 channel MADI unit (3).
    for (int type : { 0, 1, 3 })
    {
        auto& channel = input (mixerOfType (type), 0);
        ASSERT_EQ (channel.SetFloatValue (kPropFaderLevelTapered, 0.7f, 0), kMxSuccess);
        ASSERT_EQ (channel.SetBoolValue (kPropSolo, true, 0), kMxSuccess);
        KorvalaInputFader block (&channel);
        // Comparing two conditions checks both directions: the knob must be missing on type 3 and
        // must exist on types 0 and 1.
        EXPECT_EQ (testAccess (block).getPanKnob() == nullptr, type == 3) << type;
        EXPECT_EQ (testAccess (block).getLeftPanKnob() == nullptr, type == 3) << type;
        const auto picture = renderOnStrip (block, "type" + juce::String (type) + "_input_fader", true);
        // The position of a value is relative to the fader, so the fader's top is added to get a
        // row of the picture. Column 18 is the middle of a fader that starts at x 4 and is 28
        // wide; row 284 is the first one below it (80 + 204).
        const auto thumbY =
            testAccess (block).getFader().getY() + (int) testAccess (block).getFader().getPositionOfValue (0.7);
        EXPECT_GT (picture.getPixelAt (18, thumbY).getBrightness(), picture.getPixelAt (18, 284).getBrightness())
            << "the fader's cap shows where its value puts it";
    }
}

// The Talvern and T16 units share one taper, the MADI units have one of their own that reaches +12 dB.
TEST_F (InputFaderBlockTest, EveryNumberOfTheScaleStandsWhereTheFaderSetsTheLevelItNames)
{
    for (int type : { 0, 1, 3 })
    {
        auto& channel = input (mixerOfType (type), 0);
        KorvalaInputFader block (&channel);
        renderOnStrip (block, "type" + juce::String (type) + "_input_fader_scale", true);
        // The top of the scale is asked from the input, as the level at position 1, so one check
        // serves both tapers and no dB figure is repeated here.
        expectEveryNumberWhereTheFaderSetsIt (testAccess (block).getFader(), channel, testAccess (block).getScale(),
                                              channel.PositionToFaderLevel (1.0f),
                                              "input of type " + juce::String (type));
    }
}

// The fader, the two buttons and the pan knob are worked as a user would, and the input, the
// unit's calls and the undo manager are read after it.
TEST_F (InputFaderBlockTest, FaderMuteAndSoloReachTheUnitAsOneUndoStepEach)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    KorvalaInputFader block (&channel);
    const auto before = channel.GetFloatValue (kPropFaderLevelTapered);
    takeCalls();

    // Three synchronous changes in a row stand for one drag. They must merge into one undo step:
    // the single undo below has to return to the level before 0.5, not to 0.6.
    for (double value : { 0.5, 0.6, 0.7 })
        testAccess (block).getFader().setValue (value, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropFaderLevelTapered), 0.7f);
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetMixerBusParams").isEmpty()) << "the level reaches the unit";
    // The label shows the level in dB with one decimal, not the tapered 0 to 1 value the fader
    // works with. It is kept up to date although it is hidden by default, and the tooltip carries
    // the same text.
    EXPECT_EQ (testAccess (block).getFaderLabel().getText(), juce::String (channel.GetFloatValue (kPropFaderLevel), 1));
    EXPECT_EQ (testAccess (block).getFader().getTooltip(), testAccess (block).getFaderLabel().getText());
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropFaderLevelTapered), before) << "the drag undoes at once";
    EXPECT_DOUBLE_EQ (testAccess (block).getFader().getValue(), before);

    // A button is clicked, undone, then switched on by a direct write. The undo matters for the
    // last step: it leaves the property false, so the write of true is a real change the button
    // has to follow.
    for (auto [button, property] : { std::pair { &testAccess (block).getMuteButton(), kPropMute },
                                     std::pair { &testAccess (block).getSoloButton(), kPropSolo } })
    {
        click (*button);
        EXPECT_TRUE (channel.GetBoolValue (property)) << button->getName();
        ASSERT_TRUE (undoManager.undo());
        EXPECT_FALSE (button->getToggleState());
        ASSERT_EQ (channel.SetBoolValue (property, true, 0), kMxSuccess);
        EXPECT_TRUE (button->getToggleState()) << "another writer's change shows";
    }

    testAccess (block).getPanKnob()->setValue (-0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropCRPanPosition), -0.5f);
}

// A typed number is taken as a distance below 0 dB whatever its sign, so "3.5" and "-3.5" both
// give -3.5.
TEST_F (InputFaderBlockTest, TypedFaderLevelIsAlwaysACut)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    // The starting level differs from every level typed below, so both a change and a refusal can
    // be told from it.
    ASSERT_EQ (channel.SetFloatValue (kPropFaderLevel, -20.0f, 0), kMxSuccess);
    KorvalaInputFader block (&channel);

    for (const auto& [text, level] :
         { std::pair { "3.5", -3.5f }, std::pair { "-3.5", -3.5f }, std::pair { " 0 ", 0.0f } })
    {
        // Setting the text with a synchronous notification takes the path of a user who finishes
        // an edit of the label.
        testAccess (block).getFaderLabel().setText (text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropFaderLevel), level) << text;
        EXPECT_EQ (testAccess (block).getFaderLabel().getText(), juce::String (level, 1)) << text;
        // Besides checking the undo, this puts the level back to -20 for the next text.
        ASSERT_TRUE (undoManager.undo());
        EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropFaderLevel), -20.0f) << text << " is one undo step";
    }

    // Text that is no whole number (no prefix of it, no 0 dB) is refused with a message and the level stays.
    for (const auto* text : { "loud", "6 dB", "12abc", "-x", "1.5.5" })
    {
        // Prompts pile up over the loop, so the count before the edit is kept and exactly one more
        // is expected. "12abc", for instance, must add one message and must not set -12.
        const auto asked = testAccess (prompts()).getRecords().size();
        testAccess (block).getFaderLabel().setText (text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (channel.GetFloatValue (kPropFaderLevel), -20.0f) << text;
        // The refused text must not stay in the label; it returns to the level still in force.
        EXPECT_EQ (testAccess (block).getFaderLabel().getText(), "-20.0") << text;
        ASSERT_EQ (testAccess (prompts()).getRecords().size(), asked + 1) << text;
        EXPECT_EQ (testAccess (prompts()).getRecords().back().message,
                   "\"" + juce::String (text) + "\" is not a level. Please enter a number of dB.");
    }
}

TEST_F (InputFaderBlockTest, ValueLabelsShowWhenTheSettingAsksForThem)
{
    auto& talvern = mixerOfType (0);
    // The services are installed before the block is built and the inner scope destroys the block
    // first, so it does not outlive the settings it was built with.
    const ScopedInstall services (&ApplicationServices::install,
                                  std::make_unique<SettingsWith> ("EnableFaderMeterLabels", true));
    {
        KorvalaInputFader block (&inputOn (talvern, 4));
        EXPECT_TRUE (testAccess (block).getFaderLabel().isVisible());
        EXPECT_TRUE (testAccess (block).getMeterLabel().isVisible());
        renderOnStrip (block, "type0_input_fader_value_labels", true);
    }
}

// The read-out starts with the meter level and moves to the peak level only once it is visible and
// refreshed, while the meter itself follows at every refresh.
TEST_F (InputFaderBlockTest, MeterLabelShowsTheLevelThenFollowsThePeak)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    // The input has a reading before the block exists, so the first text and meter level come from
    // construction alone, without a refresh.
    channel.UpdateMetersMono (1000, 0.5f, 1000, 1000);
    const auto level = channel.GetFloatValue (kPropMeterLevel);
    KorvalaInputFader block (&channel);
    EXPECT_EQ (testAccess (block).getMeterLabel().getText(), juce::String (level, 1));
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (testAccess (block).getMonoMeter()).getLevel(), level);

    // The meters read the input after each tick; the hidden read-out does no work and keeps its text.
    channel.UpdateMetersMono (3000, 1.0f, 1000, 1000);
    block.refreshMeters();
    const auto peak = channel.GetFloatValue (kPropMeterPeakLevel);
    // If both levels gave the same text, the next check could not tell a label left alone from one
    // that was updated.
    ASSERT_NE (juce::String (peak, 1), juce::String (level, 1));
    EXPECT_EQ (testAccess (block).getMeterLabel().getText(), juce::String (level, 1));
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (testAccess (block).getMonoMeter()).getLevel(),
                     channel.GetFloatValue (kPropMeterLevel));
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (testAccess (block).getMonoMeter()).getPeak(), peak);
    EXPECT_EQ (testAccess (block).getMonoMeter().getClip(), channel.GetBoolValue (kPropMeterClip));

    // Shown, it follows the peak.
    testAccess (block).getMeterLabel().setVisible (true);
    // No new reading comes in before this refresh, so the change of text is due to the label now
    // being visible.
    block.refreshMeters();
    EXPECT_EQ (testAccess (block).getMeterLabel().getText(), juce::String (peak, 1));
}

TEST_F (InputFaderBlockTest, NameIsReadWhenTheBlockAttaches)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 4);
    KorvalaInputFader block (&channel);
    ASSERT_EQ (channel.SetPropertyValue (kPropName, "Kick\0", 0), kMxSuccess);
    // A rename while the block is attached does not reach the label. Code that changes the name
    // has to detach and attach the block again, as the next two lines do.
    EXPECT_NE (block.getNameLabel().getText(), "Kick");
    block.detachFromMixerObject();
    block.attachToMixerObject (&channel);
    EXPECT_EQ (block.getNameLabel().getText(), "Kick");
}

TEST_F (InputFaderBlockTest, CopyMixMenuNamesTheSendsOfTheMixerType)
{
    // One row gives the unit, its sample rate, the expected items as pairs of id and text in menu
    // order, and whether the second AUX can be chosen.
    struct Case
    {
        int mixerType;
        int sampleRate;
        std::vector<std::pair<int, juce::String>> items;
        bool aux2;
    };

    // Menu order is not id order: on type 1 the ids 104 and 105 stand before 102 and 103, so the
    // CUE sends stay together. At 192000 the AUX 2 item is still listed, only disabled.
    const Case cases[] = {
        { 0,
          48000,
          { { 100, "Copy mix to HP 1" },
            { 101, "Copy mix to HP 2" },
            { 102, "Copy mix to AUX 1" },
            { 103, "Copy mix to AUX 2" } },
          true },
        { 1,
          48000,
          { { 100, "Copy mix to CUE 1" },
            { 101, "Copy mix to CUE 2" },
            { 104, "Copy mix to CUE 3" },
            { 105, "Copy mix to CUE 4" },
            { 102, "Copy mix to AUX 1" },
            { 103, "Copy mix to AUX 2" } },
          true },
        { 0,
          192000,
          { { 100, "Copy mix to HP 1" },
            { 101, "Copy mix to HP 2" },
            { 102, "Copy mix to AUX 1" },
            { 103, "Copy mix to AUX 2" } },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mixerType) + " at " + juce::String (c.sampleRate));
        root().RemoveAllChildren(); // each case on a unit of its own
        auto& mixer = mixerOfType (c.mixerType);
        ASSERT_EQ (root().SetIntValue (kPropSampleRate, c.sampleRate, 0), kMxSuccess);
        // The rate is read back because a unit that did not take it would make the row test
        // another case than it names.
        ASSERT_EQ (root().GetIntValue (kPropSampleRate), c.sampleRate);
        KorvalaInputFader block (&input (mixer, 0));
        const auto menu = block.createCopyMixMenu();
        EXPECT_EQ (itemsOf (menu), c.items);
        EXPECT_EQ (findItem (menu, KorvalaInputFader::copyToAux2)->isEnabled, c.aux2);
        EXPECT_TRUE (findItem (menu, KorvalaInputFader::copyToAux1)->isEnabled);
    }
}

// The copy is started from a block on one unit and must reach the inputs of the second one as
// well, because the mix is merged.
TEST_F (InputFaderBlockTest, CopyMixCopiesLevelsAndPansOfEveryUnitUnderMerge)
{
    auto& first = mixerOfType (0);
    auto& second = loadTemplate (0, 32790);
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));

    for (auto* mixer : { &first, &second })
        for (int i = 0; i < 4; ++i)
        {
            // Values vary with the index, so a copy to the wrong input shows: levels run 0.1, 0.2,
            // 0.3, 0.4 and pans 0, -0.2, -0.4, -0.6.
            ASSERT_EQ (input (*mixer, i).SetFloatValue (kPropFaderLevelTapered, 0.1f * (float) (i + 1), 0), kMxSuccess);
            ASSERT_EQ (input (*mixer, i).SetFloatValue (kPropCRPanPosition, -0.2f * (float) i, 0), kMxSuccess);
        }

    KorvalaInputFader block (&input (first, 0));
    takeCalls();
    block.copyMix (KorvalaInputFader::copyToSend1);

    for (auto* mixer : { &first, &second })
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ (input (*mixer, i).GetFloatValue (kPropHP1SendLevelTapered), 0.1f * (float) (i + 1)) << i;
            EXPECT_FLOAT_EQ (input (*mixer, i).GetFloatValue (kPropHP1PanPosition), -0.2f * (float) i) << i;
        }

    EXPECT_FALSE (takeCalls().isEmpty()) << "the sends reach the units";
    EXPECT_FALSE (undoManager.canUndo()) << "a copy of the whole mix records no undo step";
}

// A block keeps a pointer to its model object and listens to it, so both have to be dropped when
// the object goes.
TEST_F (InputFaderBlockTest, BlocksLetGoOfTheObjectsASessionLoadReplaces)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 0);
    // The slot gets a plugin so that the insert block has a loaded effect to let go of. After
    // release the smart pointer no longer deletes the plugin.
    ASSERT_EQ (setPointer (*channel.FindChild (kEffect, 0), kPropEffectInstance,
                           MixerPluginManager::getInstance()->CreatePluginByName ("EQ").release()),
               kMxSuccess);
    KorvalaInputFader fader (&channel);
    KorvalaInputMicPreControls preamp (&channel);
    KorvalaInputInserts inserts (&channel);
    inserts.attachToMixerObject (&channel);
    KorvalaInputSendRoutingComp send (&channel, 2, 700);
    KorvalaInputOutputRoutingComp output (&channel);

    // Loading a session replaces every object of the tree.
    ASSERT_EQ (root().RemoveAllChildren(), kMxSuccess);

    // The list type is spelled out because the entries are pointers to different classes and none
    // could be deduced. The insert slot is checked on its own since it is attached apart from the
    // block around it.
    for (MixerBlockComponent* block : std::initializer_list<MixerBlockComponent*> {
             &fader, &preamp, testAccess (inserts).getSlot (0), &inserts, &send, &output })
    {
        EXPECT_EQ (block->getMixerObject(), nullptr);
        EXPECT_EQ (testAccess<PropertyChangeListener> (*block).getNumPropertyListeners(), 0);
    }

    // What a user does to a block that lost its object goes nowhere.
    click (testAccess (fader).getMuteButton());
    click (testAccess (preamp).getLowCutButton());
    testAccess (send).getLevelFader()->setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (testAccess (output).getChooser()->createMenu().getNumItems(), 0);
    // The chooser's menu is empty by now, so the callback is called directly, like a choice from a
    // menu that was opened before the load.
    output.popupMenuItemChosen (testAccess (output).getChooser(), 8);
    EXPECT_FALSE (undoManager.canUndo());
}
