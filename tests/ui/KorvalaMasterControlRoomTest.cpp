/*
 * Exercises the control room block of the master section, the meter manager it uses and the pair
 * of master meters. Most tests bind a block to the monitor output of a loaded mixer and drive it
 * from both sides: clicks and knob moves must reach the model, and writes to the model must come
 * back to the buttons, knobs and read-outs. The solo button is refreshed on a timer tick, so those
 * tests call timerCallback() by hand before they look at it. After a second mixer is loaded the
 * block is attached again, so that it covers both.
 */
#include "tests/ui/UiTestAccess.h"
#include "MasterBlocksFixture.h"

#include "mixer/objects/CMxMeter.h"
#include "model/CMxValueBuffer.h"
#include "ui/blocks/KorvalaMasterControlRoom.h"
#include "ui/blocks/KorvalaMasterMeters.h"
#include "ui/blocks/KorvalaMeterManager.h"

namespace
{
/** Records the meter-clearing writes that reach objects. */
struct ClearRecorder : PropertyChangeListener
{
    // Registers for the four clearing properties of one object. Several objects can share the
    // recorder, because each write is filed under its source.
    void follow (CMxBase& object)
    {
        for (const auto id : { kPropClearPeak, kPropClearPeak2, kPropClearClip, kPropClearClip2 })
            addPropertyListener (id, &object);
    }

    void propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase* source) override
    {
        writes[source].push_back (propertyId);
    }

    // The order within each list is part of what the tests compare. Looking up an object that
    // heard nothing yields an empty list, so a missing write shows up as a failed comparison.
    std::map<CMxBase*, std::vector<int>> writes;
};
} // namespace

class KorvalaMasterControlRoomTest : public MasterBlocksTest
{
protected:
    // Loads a mixer of the given type and binds a new block to its monitor output. The returned
    // reference is valid until block is reset; tests that loop reset it at the end of each round,
    // so the old block is gone before the next mixer is loaded.
    KorvalaMasterControlRoom& makeBlock (int mixerType)
    {
        mixer = &loadSessionMixer (mixerType);
        monitor = &outputOfType (*mixer, 6);
        block = std::make_unique<KorvalaMasterControlRoom> (monitor);
        return *block;
    }

    // The block is bound to an object of the loaded mixer, so it goes before the base class tears
    // down its part.
    void TearDown() override
    {
        block.reset();
        MasterBlocksTest::TearDown();
    }

    // Points into the loaded mixer tree and owns nothing, as does monitor; both dangle once the
    // tree is deleted.
    CMxBase* mixer = nullptr;
    CMxBase* monitor = nullptr;
    std::unique_ptr<KorvalaMasterControlRoom> block;
};

TEST_F (KorvalaMasterControlRoomTest, SourceButtonsByMixerType)
{
    const struct
    {
        int type;
        int headphones;
        juce::Rectangle<int> monitorMix, firstHeadphone;
    } cases[] = {
        { 0, 2, { 20, 39, 37, 31 }, { 66, 37, 37, 35 } },
        { 1, 4, { 67, 23, 37, 31 }, { 5, 56, 37, 35 } },
    };

    for (const auto& c : cases)
    {
        auto& room = makeBlock (c.type);
        SCOPED_TRACE (c.type);
        EXPECT_EQ (room.getBounds(), juce::Rectangle<int> (0, 0, 170, 244));
        EXPECT_EQ (room.monitorMixButton.getBounds(), c.monitorMix);
        EXPECT_EQ (room.headphoneButtons[0]->getBounds(), c.firstHeadphone);

        // The array has four slots for both mixer types. Type 0 fills the first two and leaves the
        // rest null, type 1 fills all four, so code that walks the array has to test each slot.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (room.headphoneButtons[i] != nullptr, i < c.headphones) << i;

        EXPECT_TRUE (room.monitorMixButton.getToggleState());
        block.reset();
    }
}

TEST_F (KorvalaMasterControlRoomTest, RefusedSourceFallsBackToTheMonitorMixAndSaysWhy)
{
    const struct
    {
        int type;
        int button;
        const char* name;
    } cases[] = { { 0, 0, "HP 1" }, { 0, 1, "HP 2" }, { 1, 2, "CUE 3" } };

    for (const auto& c : cases)
    {
        auto& room = makeBlock (c.type);
        SCOPED_TRACE (c.name);
        // Every cue output plays the monitor mix in a new session, so taking its mix would feed back.
        const auto alertsBefore = prompts().size();
        click (*room.headphoneButtons[c.button]);

        // The model refuses the new source and stays at 0, the monitor mix. The block then has to
        // light the button of the source in force, not the one that was clicked.
        EXPECT_EQ (monitor->GetIntValue (kPropMixInSource), 0);
        EXPECT_TRUE (room.monitorMixButton.getToggleState());
        EXPECT_FALSE (room.headphoneButtons[c.button]->getToggleState());
        // Counting from the number before the click makes each case answer for its own alert only.
        ASSERT_EQ (prompts().size(), alertsBefore + 1);
        EXPECT_EQ (prompts().back().title, "Source Routing Error");
        EXPECT_EQ (prompts().back().message, juce::String ("Unable to route ") + c.name + " to MON output, as " + c.name
                                                 + " is currently monitoring MON, and thus a feedback loop would be "
                                                   "created.");
        block.reset();
    }
}

TEST_F (KorvalaMasterControlRoomTest, AcceptedSourceIsShownWithoutAlert)
{
    auto& room = makeBlock (0);
    // The second headphone output starts on the monitor mix, and the click below would then be
    // refused as a loop. Moving it to source 2 first clears the way.
    ASSERT_EQ (outputOfType (*mixer, 5, 1).SetIntValue (kPropMixInSource, 2, 0), kMxSuccess);

    click (*room.headphoneButtons[1]);
    // Source 0 is the monitor mix and headphone button i stands for source i + 1, so button 1
    // gives 2.
    EXPECT_EQ (monitor->GetIntValue (kPropMixInSource), 2);
    EXPECT_TRUE (room.headphoneButtons[1]->getToggleState());
    EXPECT_FALSE (room.monitorMixButton.getToggleState());
    EXPECT_TRUE (prompts().empty());

    EXPECT_EQ (monitor->SetIntValue (kPropMixInSource, 0, 0), kMxSuccess);
    EXPECT_TRUE (room.monitorMixButton.getToggleState()) << "a change from elsewhere moves the buttons";
    EXPECT_FALSE (room.headphoneButtons[1]->getToggleState());
}

TEST_F (KorvalaMasterControlRoomTest, LevelReadout)
{
    auto& room = makeBlock (0);
    // The lowest level, -96.0, reads "-INF", while -95.5 is still printed as a number with one
    // decimal.
    const std::pair<float, const char*> cases[] = {
        { -96.0f, "-INF" }, { -95.5f, "-95.5" }, { -12.5f, "-12.5" }, { 0.0f, "0.0" }
    };

    for (const auto& [level, text] : cases)
    {
        // The level is packed into a raw buffer and passed straight to propertyChanged(), which
        // lets the test choose exact levels without going through the tapered knob position. The
        // buffer stays alive for the whole call because the property value is built from its
        // pointer.
        CMxValueBuffer value;
        CMxValueBuffer::PutFloat (value.data(), level);
        room.propertyChanged (kPropCRMonitorLevel, CMxPropertyValue (kPropCRMonitorLevel, value.data()), monitor);
        EXPECT_EQ (room.levelReadout.getText(), text) << level;
    }

    EXPECT_EQ (monitor->SetFloatValue (kPropCRMonitorLevelTapered, 0.75f, 0), kMxSuccess);
    // The tolerance accepts 0.739 to 0.761, so the knob need not hold exactly the value that was
    // written.
    EXPECT_NEAR (testAccess (room).getCurrentKnob().getValue(), 0.75, 0.011) << "the knob follows the model";
}

TEST_F (KorvalaMasterControlRoomTest, MutingSwapsTheKnobAndOnlyTheShownKnobWrites)
{
    auto& room = makeBlock (0);
    EXPECT_EQ (monitor->SetFloatValue (kPropCRMonitorLevelTapered, 0.5f, 0), kMxSuccess);
    EXPECT_EQ (&testAccess (room).getCurrentKnob(), &room.normalKnob);

    click (room.muteButton);
    EXPECT_TRUE (monitor->GetBoolValue (kPropMute));
    // Muting does not restyle one knob but shows another, so the two must be kept at the same
    // value for the level not to jump when they swap.
    EXPECT_EQ (&testAccess (room).getCurrentKnob(), &room.mutedKnob);
    EXPECT_TRUE (room.mutedKnob.isVisible());
    EXPECT_FALSE (room.normalKnob.isVisible());
    EXPECT_DOUBLE_EQ (room.mutedKnob.getValue(), room.normalKnob.getValue()) << "the muted knob shows the same level";

    // With sendNotificationSync the slider's listeners run inside setValue(), so the model can be
    // read on the next line.
    room.normalKnob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (monitor->GetFloatValue (kPropCRMonitorLevelTapered), 0.5f) << "the hidden knob writes nothing";

    // This knob still holds 0.5, so 0.25 is a real change; a JUCE slider sends nothing when it is
    // set to the value it already has.
    room.mutedKnob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (monitor->GetFloatValue (kPropCRMonitorLevelTapered), 0.25f, 0.011f);

    EXPECT_EQ (monitor->SetBoolValue (kPropMute, false, 0), kMxSuccess);
    EXPECT_EQ (&testAccess (room).getCurrentKnob(), &room.normalKnob);
    EXPECT_FALSE (room.muteButton.getToggleState());
}

TEST_F (KorvalaMasterControlRoomTest, SoloClearFollowsSolosOnEveryMixer)
{
    auto& room = makeBlock (0);
    // The second mixer joins the first instead of replacing it: monitor, used on the next line,
    // still belongs to the first.
    auto& second = loadSessionMixer (1, 2, true);
    room.attachToMixerObject (monitor); // the master section binds again when units come and go
    room.timerCallback();
    EXPECT_FALSE (room.soloClearButton.getToggleState());

    auto& soloed = child (second, kInput, 3);
    EXPECT_EQ (soloed.SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    // A change of solo only marks a check as pending. The button moves on the next tick, which is
    // why every step here calls timerCallback() before reading it.
    EXPECT_TRUE (testAccess (room).isSoloCheckPending()) << "the second unit's solo count is followed";
    room.timerCallback();
    EXPECT_TRUE (room.soloClearButton.getToggleState());

    click (room.soloClearButton);
    EXPECT_FALSE (soloed.GetBoolValue (kPropSolo));
    room.timerCallback();
    EXPECT_FALSE (room.soloClearButton.getToggleState());

    click (room.soloClearButton);
    EXPECT_TRUE (soloed.GetBoolValue (kPropSolo)) << "pressing it with nothing soloed brings the solos back";
    room.timerCallback();
    EXPECT_TRUE (room.soloClearButton.getToggleState());

    // The block outlives the mixers here, so its tick has to work with none left and turn the
    // button off.
    MixerServer::ResetRoot();
    room.timerCallback();
    EXPECT_FALSE (room.soloClearButton.getToggleState()) << "no mixer, no solo";
}

TEST_F (KorvalaMasterControlRoomTest, ClipClearReachesEveryMeterOfEveryMixer)
{
    auto& room = makeBlock (0);
    auto& second = loadSessionMixer (1, 2, true);
    room.attachToMixerObject (monitor);

    auto& owners = testAccess (testAccess (room).getMeterManager()).getOwners();
    // One owner for each input and aux bus plus one for the monitor output: a mixer with 4 inputs
    // and 2 aux buses would give 7.
    const auto expected = [] (CMxBase& m) { return m.NumChildrenOfType (kInput) + m.NumChildrenOfType (kAuxBus) + 1; };
    ASSERT_EQ ((int) owners.size(), expected (*mixer) + expected (second));

    ClearRecorder recorder;
    auto& monoInput = child (*mixer, kInput, 0);
    auto& stereoAux = child (second, kAuxBus, 1);
    auto& secondMonitor = outputOfType (second, 6);
    // Pins down the premise that one object is mono and the other stereo, so that both write
    // patterns below are really covered.
    ASSERT_FALSE (monoInput.GetBoolValue (kPropStereo));
    ASSERT_TRUE (stereoAux.GetBoolValue (kPropStereo));

    for (auto* object : { &monoInput, &stereoAux, &secondMonitor })
        recorder.follow (*object);

    // Comes before the click so that the recorder is known to be empty and later holds only what
    // the click wrote.
    testAccess (room).getMeterManager().clearMeters (false, false);
    EXPECT_TRUE (recorder.writes.empty()) << "clearing nothing writes nothing";

    click (room.clipClearButton);
    const std::vector<int> mono { kPropClearPeak, kPropClearClip };
    // The first channel is cleared completely, peak then clip, before the second one. A mono
    // object gets only the first two writes.
    const std::vector<int> stereo { kPropClearPeak, kPropClearClip, kPropClearPeak2, kPropClearClip2 };
    EXPECT_EQ (recorder.writes[&monoInput], mono);
    EXPECT_EQ (recorder.writes[&stereoAux], stereo);
    EXPECT_EQ (recorder.writes[&secondMonitor], stereo);
}

TEST_F (KorvalaMasterControlRoomTest, MeterManagerFollowsStereoAndForgetsDestroyedOwners)
{
    auto& first = loadSessionMixer (0);
    KorvalaMeterManager manager (&first);
    auto& input = child (first, kInput, 0);

    // Gives the channel count held for an object, or 0 when the manager has no owner for it, so a
    // missing entry cannot pass for a mono one.
    const auto countOf = [&] (CMxBase& object)
    {
        for (const auto& owner : testAccess (manager).getOwners())
            if (owner.object == &object)
                return (int) owner.channelCount;

        return 0;
    };

    EXPECT_EQ (countOf (input), 1);
    // The manager hears the stereo flag change and updates the entry it has; nothing is rebuilt by
    // the test.
    EXPECT_EQ (input.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_EQ (countOf (input), 2);

    MixerServer::ResetRoot();
    EXPECT_TRUE (testAccess (manager).getOwners().empty()) << "owners that are gone are never called";
    // With no owners left there is nothing to compare; the point is that the call touches no
    // deleted object.
    manager.clearMeters (true, true);
}

TEST_F (KorvalaMasterControlRoomTest, MasterMetersShowTheMonitorOutput)
{
    auto& mixer0 = loadSessionMixer (0);
    auto& output = outputOfType (mixer0, 6);
    KorvalaMasterMeters meters (&output);

    EXPECT_EQ (meters.getBounds(), juce::Rectangle<int> (0, 0, 282, 70));
    EXPECT_EQ (meters.rightNeedle.getBounds(), juce::Rectangle<int> (142, 0, 141, 70));
    EXPECT_FALSE (meters.leftDigital.isVisible()) << "the small meters are off by default";

    // After each tick the meters that show read the output; hidden ones, and hidden read-outs, do no work.
    meters.rightReadout.setVisible (true);
    // Remembered so that the check after the refresh can show that a hidden meter kept its old
    // peak.
    const auto digitalBefore = testAccess<VexaAudioMeterCompBase> (meters.rightDigital).getPeak();
    // Feeds the output with -30.0 and a clip on the left, and -18.5 without a clip on the right.
    // The meters pick this up only at refreshMeters().
    CMxMeter::UpdateTwoMeters (output, 1000, true, false, 1000, 1000, -30.0f, -18.5f);
    meters.refreshMeters();
    EXPECT_EQ (meters.rightReadout.getText(), "-18.5");
    // The left read-out was never made visible, so it keeps its starting text although the left
    // needle moves to -30.0.
    EXPECT_EQ (meters.leftReadout.getText(), "-77.0");
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meters.rightNeedle).getPeak(), -18.5f);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meters.rightDigital).getPeak(), digitalBefore);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meters.leftNeedle).getLevel(), -30.0f);
    EXPECT_TRUE (meters.leftNeedle.getClip());
    EXPECT_FALSE (meters.rightNeedle.getClip());

    meters.leftDigital.setVisible (true);
    // No new levels are fed in: once visible, the small meter catches up from what the output
    // still holds.
    meters.refreshMeters();
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meters.leftDigital).getLevel(), -30.0f);
    EXPECT_TRUE (meters.leftDigital.getClip());

    // No refresh follows, so losing the output must by itself send the needle back to -77.0 and
    // put its clip light out.
    MixerServer::ResetRoot();
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meters.leftNeedle).getLevel(), -77.0f);
    EXPECT_FALSE (meters.leftNeedle.getClip());
}
