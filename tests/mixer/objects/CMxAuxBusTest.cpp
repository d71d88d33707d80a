/*
 * Checks the aux bus of the mixer through its public properties and through the calls it makes on
 * a simulated unit. Most tests load a template session with loadTemplate, fetch a bus with aux,
 * set properties and compare the recorded calls with the expected lines. Those comparisons rely on
 * a shared call log: taking the calls removes them, so every take sees what was sent since the one
 * before. Tests that load a second model first empty root() and units, after which references into
 * the old tree are no longer used. The last tests go the other way and check what a session writes
 * and reads back.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "RecordedCalls.h"
#include "tests/mixer/TemplateMixerFixture.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxMeter.h"
#include "model/EditModeFlags.h"
#include "SessionLoads.h"

namespace
{
// Finds a bus of a loaded mixer by its index among the aux buses. The index must name an existing
// bus, since the result is a reference. A missing child and a child of another class both end as
// null in the cast, so one expectation covers the two cases and prints the index.
CMxAuxBus& aux (CMxBase& mixer, int index)
{
    auto* bus = dynamic_cast<CMxAuxBus*> (mixer.FindChild (kAuxBus, index));
    EXPECT_NE (bus, nullptr) << "aux bus " << index;
    return *bus;
}

} // namespace

// Adds nothing to the template fixture. TEST_F takes the suite name from the fixture class, so
// this type is what lists these tests under their own name.
class CMxAuxBusTest : public TemplateMixerTest
{
};

TEST_F (CMxAuxBusTest, NewBusHasItsDefaultsMetersAndAnEmptyChain)
{
    auto bus = CreateMixerObject (kAuxBus);
    // A plain view of the object; bus keeps the ownership and has to outlive every use of this
    // pointer.
    auto* auxBus = dynamic_cast<CMxAuxBus*> (bus.get());
    ASSERT_NE (auxBus, nullptr);
    EXPECT_EQ (auxBus->GetName(), "Aux Bus");
    EXPECT_EQ (auxBus->GetClassVersion(), 2);
    // The factory and the object each report a class version, and the two have to agree.
    EXPECT_EQ (CMxObjectFactory::Get()->GetClassVersion (kAuxBus), 2);

    // Asserted rather than expected, because the next two lines dereference the meters.
    ASSERT_EQ (auxBus->NumChildrenOfType (kMeter), 2);
    EXPECT_EQ (auxBus->FindChild (kMeter, 0)->GetName(), "Main A");
    EXPECT_EQ (auxBus->FindChild (kMeter, 1)->GetName(), "Main B");
    EXPECT_EQ (auxBus->GetSlotCount(), CMxPluginHelper::kChannelSlots);
    EXPECT_EQ (testAccess (*auxBus).GetChannelPlugin(), nullptr);

    EXPECT_FLOAT_EQ (auxBus->GetFloatValue (kPropFaderLevel), 0.0f);
    EXPECT_FLOAT_EQ (auxBus->GetFloatValue (kPropFaderLevelTapered), 1.0f);
    // A bus straight from the factory starts at 32; the template sessions give their two buses 16
    // and 18 instead.
    EXPECT_EQ (auxBus->GetIntValue (kPropFWSynchIn), 32);

    // The defaults that the set-to-default flag restores, and the ids without one.
    const struct
    {
        int id;
        float value;
    } defaults[] = { { kPropFaderLevel, 0.0f },          { kPropFaderLevelTapered, 1.0f },
                     { kPropHP1SendLevel, -144.0f },     { kPropHP4SendLevel, -144.0f },
                     { kPropHP2SendLevelTapered, 0.0f }, { kPropHP3SendLevelTapered, 0.0f } };

    for (const auto& row : defaults)
        EXPECT_FLOAT_EQ (auxBus->GetFloatDefault (row.id), row.value) << row.id;

    // The casts give the list a single element type, int, which also makes a failure print the id
    // as a number.
    for (const int id : { (int) kPropMute, (int) kPropMixToMono, (int) kPropHP1Bypass, (int) kPropHP4Bypass })
        EXPECT_FALSE (auxBus->GetBoolDefault (id)) << id;

    CMxValueBuffer value;

    // GetDefaultValue is called directly here because GetFloatDefault and GetBoolDefault return
    // just a value and could not show the error code.
    for (const int id :
         { (int) kPropOutputDestination, (int) kPropFWSynchIn, (int) kPropStereo, (int) kPropEffectInputFaderLevel })
        EXPECT_EQ (auxBus->GetDefaultValue (id, value.data()), kMxErrProperty) << id;
}

// Follows one plug-in pointer through stereo off, a partial clear and a full clear. Comparing
// pointers, not just checking for null, shows that the same instance survives the first two steps.
TEST_F (CMxAuxBusTest, StereoMakesTheChannelPluginOnceUntilThePluginsAreCleared)
{
    auto& mixer = loadTemplate (0);
    auto& bus = aux (mixer, 0);

    // The session's stereo set made the stock channel plug-in, running in slot 0 of a two-channel chain.
    auto* plugin = testAccess (bus).GetChannelPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (testAccess<CMxPluginHelper> (bus).IsSlotEnabled (0));
    EXPECT_EQ (bus.GetChannelCount(), 2);
    // The same number that the template stores as kPropFWSynchIn of the first bus.
    EXPECT_EQ (testAccess<CMxPluginHelper> (bus).GetSyncChannelIndex(), 16);

    // Going to mono narrows the chain to one channel but neither removes nor replaces the plug-in,
    // and the bus keeps running.
    EXPECT_EQ (bus.SetBoolValue (kPropStereo, false, 0), kMxSuccess);
    EXPECT_EQ (bus.GetChannelCount(), 1);
    EXPECT_EQ (testAccess (bus).GetChannelPlugin(), plugin) << "one channel plug-in per bus";
    EXPECT_TRUE (bus.IsRunning());

    // An insert of the bus loses its plug-in; with the channel plug-in removed too, the next stereo set makes one.
    auto& effect = *bus.FindChild (kEffect, 1);
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), "Gate");
    ASSERT_EQ (effect.SetPropertyValue (kPropEffectName, name.data(), 0), kMxSuccess);
    // Slot 0 belongs to the channel plug-in, so the inserts sit one slot higher than their child
    // index: effect 1 is found in slot 2.
    ASSERT_NE (bus.GetSlotPlugin (2), nullptr);

    // With false the clear empties the insert slots and spares slot 0. The call with true below
    // takes the channel plug-in as well.
    bus.ClearPlugins (false);
    EXPECT_EQ (bus.GetSlotPlugin (2), nullptr);
    EXPECT_EQ (testAccess (bus).GetChannelPlugin(), plugin);

    bus.ClearPlugins (true);
    EXPECT_EQ (testAccess (bus).GetChannelPlugin(), nullptr);
    // Stereo was switched off earlier in the test, so this is a real change of the property and
    // takes the path that makes a plug-in when there is none.
    EXPECT_EQ (bus.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_NE (testAccess (bus).GetChannelPlugin(), nullptr);
    EXPECT_TRUE (testAccess<CMxPluginHelper> (bus).IsSlotEnabled (0));
    EXPECT_EQ (bus.GetChannelCount(), 2);
}

TEST_F (CMxAuxBusTest, GainsReachTheUnitAsSixteenBitLinearValuesOnEachBusOwnParameters)
{
    auto& mixer = loadTemplate (0);

    // The expected value is 65535 times 10^(dB/20), cut down to a whole number and held at 65535.
    // For -6.0206 dB the gain is about 0.5, and 32767.5 becomes 32767. For -20 dB it is 0.1, and
    // 6553.5 becomes 6553. The last row, 65534.2, would give 65535 if the code rounded instead of
    // truncating, and the 6 dB row shows the upper limit.
    const struct
    {
        float level;
        uint32_t value;
    } cases[] = { { 0.0f, 65535 },  { -6.0206f, 32767 }, { -144.0f, 0 },
                  { -20.0f, 6553 }, { 6.0f, 65535 },     { -0.0001f, 65534 } };

    for (int index = 0; index < 2; ++index)
    {
        for (const auto& row : cases)
        {
            // The first row sets 0 dB, which the bus already holds after loading, and a call is
            // expected for it too; hence the force flag.
            ASSERT_EQ (aux (mixer, index).SetFloatValue (kPropFaderLevel, row.level, EditModeFlags::kForce),
                       kMxSuccess);
            // Taking the calls inside the loop ties one call to one row. The fader is parameter 11
            // on the first bus and 16 on the second. Destination (9 and 14), mute with mono (10
            // and 15) and the first headphone send (12 and 17) lie the same five apart.
            EXPECT_EQ (takeCallsContaining ("SetDeviceParam"),
                       lines ({ deviceParam (index == 0 ? 11 : 16, row.value) }))
                << "bus " << index << " at " << row.level << " dB";
        }
    }

    // Headphone sends use the same encoding; a bypassed send sends 0.
    auto& first = aux (mixer, 0);
    EXPECT_EQ (first.SetFloatValue (kPropHP1SendLevel, -6.0206f, 0), kMxSuccess);
    EXPECT_EQ (first.SetBoolValue (kPropHP1Bypass, true, 0), kMxSuccess);
    ASSERT_EQ (aux (mixer, 1).SetFloatValue (kPropHP2SendLevel, 0.0f, 0), kMxSuccess);
    // The three calls come in the order of the sets: level of send 1, its bypass, then send 2 of
    // the other bus. The bypass goes out on the parameter of the level, not on one of its own.
    EXPECT_EQ (takeCallsContaining ("SetDeviceParam"),
               lines ({ deviceParam (12, 32767), deviceParam (12, 0), deviceParam (18, 65535) }));
}

// Mute counts as 2 and mono as 1 in the shared value, so a change of either has to send both. The
// second bus goes through 2 (mute), 3 (mute and mono) and 1 (mono left after unmuting) on
// parameter 15. The first bus then sends 2 on parameter 10, unaffected by the mono of the second.
TEST_F (CMxAuxBusTest, MuteAndMonoShareOneParameter)
{
    auto& mixer = loadTemplate (0);
    auto& second = aux (mixer, 1);

    EXPECT_EQ (second.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (second.SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    EXPECT_EQ (second.SetBoolValue (kPropMute, false, 0), kMxSuccess);
    ASSERT_EQ (aux (mixer, 0).SetBoolValue (kPropMute, true, 0), kMxSuccess);

    EXPECT_EQ (takeCallsContaining ("SetDeviceParam"),
               lines ({ deviceParam (15, 2), deviceParam (15, 3), deviceParam (15, 1), deviceParam (10, 2) }));
}

TEST_F (CMxAuxBusTest, ThirdAndFourthHeadphoneSendsExistOnlyOnTheSixteenChannelModel)
{
    auto& talvern = aux (loadTemplate (0), 0);
    EXPECT_EQ (talvern.SetFloatValue (kPropHP3SendLevel, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (talvern.SetBoolValue (kPropHP4Bypass, true, 0), kMxSuccess);
    // The sets above succeed although this model has no parameter for them. Callers therefore
    // cannot tell from the result whether the unit was told.
    EXPECT_TRUE (takeCallsContaining ("SetDeviceParam").isEmpty());
    EXPECT_FLOAT_EQ (talvern.GetFloatValue (kPropHP3SendLevel), 0.0f) << "stored all the same";

    // The old mixer goes before the next model is loaded. talvern refers into the removed tree and
    // is not used past this point.
    root().RemoveAllChildren();
    units.clear();
    auto& mixer = loadTemplate (1);

    for (int index = 0; index < 2; ++index)
    {
        auto& bus = aux (mixer, index);
        EXPECT_EQ (bus.SetFloatValue (kPropHP3SendLevel, 0.0f, 0), kMxSuccess);
        EXPECT_EQ (bus.SetFloatValue (kPropHP4SendLevel, -6.0206f, 0), kMxSuccess);
        EXPECT_EQ (bus.SetBoolValue (kPropHP4Bypass, true, 0), kMxSuccess);
        // These sends do not follow the five-apart layout of the other bus parameters: the third
        // uses 38 and 40, the fourth 39 and 41, two apart between the buses.
        EXPECT_EQ (takeCallsContaining ("SetDeviceParam"),
                   lines ({ deviceParam (index == 0 ? 38 : 40, 65535), deviceParam (index == 0 ? 39 : 41, 32767),
                            deviceParam (index == 0 ? 39 : 41, 0) }))
            << "bus " << index;
    }

    // Each send moves only its own level and position.
    auto& bus = aux (mixer, 0);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP3SendLevelTapered), 1.0f);
    // Bypassing sent 0 to the unit, but the stored level is still the one set before it, so
    // lifting the bypass has a level to return to.
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP4SendLevel), -6.0206f);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP4SendLevelTapered), bus.LevelToTaper (nullptr, 0, -6.0206f));
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP1SendLevel), -144.0f);
}

// This level takes another route than the fader and the sends: a channel parameter whose value
// holds the bits of a float, not a 16-bit gain. The 18 in the call equals the kPropFWSynchIn of
// the second bus.
TEST_F (CMxAuxBusTest, EffectInputLevelIsAFloatGainOnTheBusChannel)
{
    auto& bus = aux (loadTemplate (0), 1);
    EXPECT_EQ (bus.SetFloatValue (kPropEffectInputFaderLevel, -6.0f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropEffectInputFaderLevel, -144.0f, 0), kMxSuccess);

    // Counts the whole log, not a filtered part, so an additional device parameter call would fail
    // here.
    EXPECT_EQ (Vexa2Simulation::getCallLog().size(), 2);
    const auto calls = takeCallsContaining ("SetChannelParam(32768, 18, 5, ");
    ASSERT_EQ (calls.size(), 2);
    // The text after the last comma is the bit pattern, with the closing bracket ending the
    // number. Reading it as 64 bits covers the full range of uint32_t. The expected gain is
    // 10^(-6/20), about 0.50119.
    EXPECT_NEAR (floatFromBits ((uint32_t) calls[0].fromLastOccurrenceOf (", ", false, false).getLargeIntValue()),
                 0.50119f, 0.00001f);
    // At -144 dB the bits are exactly 0. The plain formula would give a tiny gain of about 6e-8,
    // whose bits are not zero.
    EXPECT_EQ (calls[1], "SetChannelParam(32768, 18, 5, 0)");
}

TEST_F (CMxAuxBusTest, AnOfflineUnitHearsNothing)
{
    // The last argument loads the unit as offline; 32768 is the id that stands first in the
    // recorded calls of an online one.
    auto& mixer = loadTemplate (0, 32768, false);
    auto& bus = aux (mixer, 0);
    EXPECT_EQ (bus.GetOnlineDeviceHwID(), 0u);

    EXPECT_EQ (bus.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropEffectInputFaderLevel, -3.0f, 0), kMxSuccess);
    // Even an explicit push of all settings must stay silent while the unit is offline, not just
    // the single property sets.
    bus.ApplyAllToHardware();
    EXPECT_TRUE (takeCalls().isEmpty());

    EXPECT_EQ (mixer.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
    EXPECT_EQ (bus.GetOnlineDeviceHwID(), 32768u);
}

// Settings made while offline are stored, and switching kPropDeviceOnline on sends them. The test
// fixes the order of the calls and the repeats among them, so a change in how the bus applies its
// settings shows up here.
TEST_F (CMxAuxBusTest, AUnitComingOnlineReceivesEveryBusSettingInOrder)
{
    auto& mixer = loadTemplate (1, 32768, false);
    auto& bus = aux (mixer, 1);
    EXPECT_EQ (bus.SetFloatValue (kPropHP1SendLevel, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropHP2Bypass, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropHP3SendLevel, -6.0206f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropFaderLevel, -144.0f, 0), kMxSuccess);
    // Empties the log, so that what is taken after the switch comes from going online alone.
    takeCalls();

    EXPECT_EQ (mixer.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);

    juce::StringArray busCalls;

    // Going online also sends settings that are not of this bus, so the log is reduced to the
    // parameters of the second bus, in their original order. The comma after the number keeps 14
    // from matching a longer number such as 140. Parameter 14 is expected once, as 0, although
    // this model offers no bus destination.
    for (const auto& line : takeCalls())
        for (const int parameter : { 14, 15, 16, 17, 18, 40, 41 })
            if (line.startsWith ("SetDeviceParam(32768, " + juce::String (parameter) + ","))
                busCalls.add (line);

    // The sends follow their bypasses (each twice), then destination, mono and mute (twice), then the fader.
    EXPECT_EQ (busCalls,
               lines ({ deviceParam (17, 65535), deviceParam (17, 65535), deviceParam (18, 0), deviceParam (18, 0),
                        deviceParam (40, 32767), deviceParam (40, 32767), deviceParam (41, 0), deviceParam (41, 0),
                        deviceParam (14, 0), deviceParam (15, 1), deviceParam (15, 1), deviceParam (16, 0) }));
}

// A level and its position are two views of one setting, and setting either updates the other.
// Expected partners come from LevelToTaper and TaperToLevel of the bus itself, so the test checks
// the link between them and not the shape of the curve.
TEST_F (CMxAuxBusTest, LevelsAndPositionsFollowEachOtherOverTheDefaultTaper)
{
    auto& bus = aux (loadTemplate (0), 0);

    const struct
    {
        int level, position;
    } pairs[] = { { kPropFaderLevel, kPropFaderLevelTapered },
                  { kPropHP1SendLevel, kPropHP1SendLevelTapered },
                  { kPropHP2SendLevel, kPropHP2SendLevelTapered },
                  { kPropHP3SendLevel, kPropHP3SendLevelTapered },
                  { kPropHP4SendLevel, kPropHP4SendLevelTapered } };

    for (const auto& pair : pairs)
    {
        // A level keeps exactly what was set: the position set it causes does not write it back.
        ASSERT_EQ (bus.SetFloatValue (pair.level, -12.3f, 0), kMxSuccess);
        EXPECT_FLOAT_EQ (bus.GetFloatValue (pair.level), -12.3f) << pair.level;
        EXPECT_FLOAT_EQ (bus.GetFloatValue (pair.position), bus.LevelToTaper (nullptr, 0, -12.3f)) << pair.level;

        // The opposite direction: the position stays exactly 0.5 and the level is derived from it.
        ASSERT_EQ (bus.SetFloatValue (pair.position, 0.5f, 0), kMxSuccess);
        EXPECT_FLOAT_EQ (bus.GetFloatValue (pair.position), 0.5f) << pair.position;
        EXPECT_FLOAT_EQ (bus.GetFloatValue (pair.level), bus.TaperToLevel (nullptr, 0, 0.5f)) << pair.position;
    }

    // A fader level above the top of the taper keeps its value; only its position stops at 1.
    ASSERT_EQ (bus.SetFloatValue (kPropFaderLevel, 6.0f, 0), kMxSuccess);
    // Compared exactly, since the level must be the number that was set and not one recomputed
    // from the limited position.
    EXPECT_EQ (bus.GetFloatValue (kPropFaderLevel), 6.0f);
    EXPECT_EQ (bus.GetFloatValue (kPropFaderLevelTapered), 1.0f);

    // The set-to-default flag restores the class default of either member, and its partner follows.
    EXPECT_EQ (bus.SetFloatValue (kPropFaderLevelTapered, 0.0f, EditModeFlags::kSetToDefault), kMxSuccess);
    // The 0.0 passed as the position was ignored. The default position of 1 was stored, and that
    // corresponds to 0 dB; a position of 0 would have meant the bottom of the range.
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropFaderLevel), 0.0f);
    EXPECT_EQ (bus.SetFloatValue (kPropHP2SendLevel, 0.0f, EditModeFlags::kSetToDefault), kMxSuccess);
    // Here too the argument does not count: 0 dB was passed, and the default of -144 was stored.
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP2SendLevel), -144.0f);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP2SendLevelTapered), 0.0f);
}

TEST_F (CMxAuxBusTest, EditsRepeatOnTheOtherBusOnlyWithTheirFlags)
{
    auto& mixer = loadTemplate (0);
    auto& first = aux (mixer, 0);
    auto& second = aux (mixer, 1);
    using F = EditModeFlags;

    // Switches repeat with flag 2 only.
    EXPECT_EQ (first.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_FALSE (second.GetBoolValue (kPropMute));
    EXPECT_EQ (first.SetBoolValue (kPropMixToMono, true, F::kApplyToAll), kMxSuccess);
    EXPECT_EQ (first.SetBoolValue (kPropHP2Bypass, true, F::kApplyToAll), kMxSuccess);
    EXPECT_TRUE (second.GetBoolValue (kPropMixToMono));
    EXPECT_TRUE (second.GetBoolValue (kPropHP2Bypass));
    // Parameter 15 belongs to the second bus and 1 stands for mono without mute. The first bus,
    // already muted, sends its own change on parameter 10.
    EXPECT_TRUE (takeCallsContaining ("SetDeviceParam(32768, 15, 1)").size() == 1) << "the repeat reaches the unit";

    // Positions repeat as the same value, or relatively with flag 4, clamped to the range.
    EXPECT_EQ (second.SetFloatValue (kPropFaderLevelTapered, 0.9f, 0), kMxSuccess);
    // The second bus was put at 0.9 first, so finding 0.4 there proves that the value was copied.
    EXPECT_EQ (first.SetFloatValue (kPropFaderLevelTapered, 0.4f, F::kApplyToAll), kMxSuccess);
    EXPECT_FLOAT_EQ (second.GetFloatValue (kPropFaderLevelTapered), 0.4f);
    EXPECT_FLOAT_EQ (second.GetFloatValue (kPropFaderLevel), second.TaperToLevel (nullptr, 0, 0.4f));

    EXPECT_EQ (second.SetFloatValue (kPropHP1SendLevelTapered, 0.9f, 0), kMxSuccess);
    // Set without flags, so the second bus stays at 0.9 while the first gets a known starting
    // point. The next set then moves it by 0.5 - 0.2 = 0.3.
    EXPECT_EQ (first.SetFloatValue (kPropHP1SendLevelTapered, 0.2f, 0), kMxSuccess);
    EXPECT_EQ (first.SetFloatValue (kPropHP1SendLevelTapered, 0.5f, F::kApplyToAll | F::kRelative), kMxSuccess);
    EXPECT_FLOAT_EQ (second.GetFloatValue (kPropHP1SendLevelTapered), 1.0f) << "0.9 + 0.3, clamped";
    EXPECT_EQ (second.SetFloatValue (kPropFaderLevelTapered, 0.7f, 0), kMxSuccess);
    EXPECT_EQ (first.SetFloatValue (kPropFaderLevelTapered, 0.3f, F::kApplyToAll | F::kRelative), kMxSuccess);
    // A relative move downwards: the first bus went from 0.4 to 0.3, so the second goes from 0.7
    // to 0.6 and not to 0.3.
    EXPECT_FLOAT_EQ (second.GetFloatValue (kPropFaderLevelTapered), 0.6f);

    // Levels themselves never repeat: the user interface repeats the positions.
    EXPECT_EQ (first.SetFloatValue (kPropFaderLevel, -30.0f, F::kApplyToAll), kMxSuccess);
    EXPECT_EQ (first.SetFloatValue (kPropHP2SendLevel, -30.0f, F::kApplyToAll), kMxSuccess);
    EXPECT_NE (second.GetFloatValue (kPropFaderLevel), -30.0f);
    // The level set also moves the position of the first bus. That inner set must not carry the
    // flag along, or the second bus would follow through its position and leave -144.
    EXPECT_FLOAT_EQ (second.GetFloatValue (kPropHP2SendLevel), -144.0f);
}

TEST_F (CMxAuxBusTest, DestinationsBelongToOneBusAndOnlyToTheFirstModel)
{
    auto& mixer = loadTemplate (0);
    auto& first = aux (mixer, 0);
    auto& second = aux (mixer, 1);
    // -1 stands for no destination.
    EXPECT_EQ (first.GetIntValue (kPropOutputDestination), -1);

    ASSERT_EQ (first.SetIntValue (kPropOutputDestination, 8, 0), kMxSuccess);
    // The first bus holds 8, so the second is refused and keeps what it had. The list of calls
    // below has no entry for the refused set.
    EXPECT_EQ (second.SetIntValue (kPropOutputDestination, 8, 0), kMxErrNotFound);
    EXPECT_EQ (second.GetIntValue (kPropOutputDestination), -1);
    EXPECT_EQ (second.SetIntValue (kPropOutputDestination, 10, 0), kMxSuccess);
    EXPECT_EQ (takeCallsContaining ("SetDeviceParam"), lines ({ deviceParam (9, 8), deviceParam (14, 10) }));

    // No destination is always accepted; with flag 2 it clears the other bus as well.
    EXPECT_EQ (first.SetIntValue (kPropOutputDestination, -1, EditModeFlags::kApplyToAll), kMxSuccess);
    EXPECT_EQ (second.GetIntValue (kPropOutputDestination), -1);
    // A destination can belong to one bus at a time, so repeating 12 on the second bus would
    // contradict that rule. The flag is accepted, but the set stays with the first bus.
    EXPECT_EQ (first.SetIntValue (kPropOutputDestination, 12, EditModeFlags::kApplyToAll), kMxSuccess);
    EXPECT_EQ (second.GetIntValue (kPropOutputDestination), -1) << "only no destination repeats";

    // The sixteen-channel model has no bus destinations.
    root().RemoveAllChildren();
    units.clear();
    auto& t16 = aux (loadTemplate (1), 0);
    CMxValueBuffer value;
    // On this model the property itself is unknown to the bus, for reading as well as writing.
    // That is a different error from the one for a destination already taken.
    EXPECT_EQ (t16.GetPropertyValue (kPropOutputDestination, value.data()), kMxErrProperty);
    EXPECT_EQ (t16.SetIntValue (kPropOutputDestination, 8, 0), kMxErrProperty);
}

TEST_F (CMxAuxBusTest, DestinationDescriptionComesFromTheMixer)
{
    ScopedEngineServices::change (
        [] (EngineServices& services)
        {
            services.destinationNamer = [] (int, bool stereo, int code)
            { return code == -1 ? juce::String ("None") : (stereo ? "Pair " : "Out ") + juce::String (code); };
        });
    auto& mixer = loadTemplate (0);
    ASSERT_EQ (aux (mixer, 0).SetIntValue (kPropOutputDestination, 8, 0), kMxSuccess);

    // The description arrives as allocated UTF-8 JSON text that the caller has to release with
    // std::free. It is parsed first, and the parsed value does not depend on the buffer
    // afterwards.
    char* text = nullptr;
    ASSERT_EQ (aux (mixer, 1).GetPropertyDescription (kPropOutputDestination, &text), kMxSuccess);
    ASSERT_NE (text, nullptr);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);

    std::map<int, bool> enabled;

    for (const auto& entry : *description["values"].getArray())
        enabled[(int) entry["Value"]] = (bool) entry["Enabled"];

    // at() throws for a code that is not listed, so these lines check that the entry exists as
    // well as its state. A taken destination stays in the list as disabled, whereas an odd code is
    // left out altogether.
    EXPECT_TRUE (enabled.at (-1));
    EXPECT_FALSE (enabled.at (8)) << "taken by the first bus";
    EXPECT_TRUE (enabled.at (10));
    EXPECT_EQ (enabled.count (9), 0u) << "a stereo bus takes even codes only";
}

TEST_F (CMxAuxBusTest, MetersFollowTheUnitAndClearOneAtATime)
{
    auto& bus = aux (loadTemplate (0), 0);
    const auto holdUntilCleared = CMxMeter::GetHoldTimeMs (5);

    EXPECT_EQ (bus.SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    // With a fader at -6 dB and the third argument true, inputs of -10 and -20 show as -16 and
    // -26. The second argument is the clip state of the first meter and the last one that of the
    // second.
    bus.UpdateMeters (1000, false, true, holdUntilCleared, 0, -10.0f, -20.0f, true);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterLevel), -16.0f) << "post-fader adds the fader level";
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterLevel2), -26.0f);
    EXPECT_FALSE (bus.GetBoolValue (kPropMeterClip));
    EXPECT_TRUE (bus.GetBoolValue (kPropMeterClip2));

    // This update is pre-fader, so the higher values of -10 and -20 replace the peaks of -16 and
    // -26 held from the update before.
    bus.UpdateMeters (1016, false, false, holdUntilCleared, 0, -10.0f, -20.0f, false);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterPeakLevel), -10.0f);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterPeakLevel2), -20.0f);

    // Clearing the second meter's peak leaves the first one holding.
    EXPECT_EQ (bus.SetBoolValue (kPropClearPeak2, true, 0), kMxSuccess);
    // The property works as a trigger: it accepts true, clears the peak and reads as false again.
    EXPECT_FALSE (bus.GetBoolValue (kPropClearPeak2));
    // A much lower input shows which peak is still held: the first stays at -10, while the cleared
    // one starts again from -77.
    bus.UpdateMeters (1032, false, false, holdUntilCleared, 0, -77.0f, -77.0f, false);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterPeakLevel), -10.0f);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterPeakLevel2), -77.0f);

    // Meter values cannot be set from outside.
    const auto shown = bus.GetFloatValue (kPropMeterLevel);
    // The set reports success and is ignored, so a caller gets no error for writing a meter value.
    EXPECT_EQ (bus.SetFloatValue (kPropMeterLevel, -3.0f, 0), kMxSuccess);
    EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropMeterLevel), shown);
}

TEST_F (CMxAuxBusTest, SessionsKeepTheBusSettingsAndConvertOldForms)
{
    auto& mixer = loadTemplate (0);
    auto& bus = aux (mixer, 1);
    EXPECT_EQ (bus.SetFloatValue (kPropFaderLevel, -7.5f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropHP2SendLevel, -3.0f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetBoolValue (kPropHP3Bypass, true, 0), kMxSuccess);
    EXPECT_EQ (bus.SetFloatValue (kPropEffectInputFaderLevel, -2.5f, 0), kMxSuccess);
    EXPECT_EQ (bus.SetIntValue (kPropOutputDestination, 12, 0), kMxSuccess);

    const auto element = bus.SaveToXml();
    ASSERT_NE (element, nullptr);
    juce::StringArray written;

    for (const auto* property : element->getChildWithTagNameIterator ("property"))
        written.add (property->getStringAttribute ("id") + "=" + property->getAllSubText());

    // The comparison covers order as well as content. Positions are not written, since loading
    // derives them from the levels, and the third and fourth sends are written even on the model
    // that cannot use them.
    EXPECT_EQ (written,
               juce::StringArray (
                   { "kPropName=AUX 2", "kPropFWSynchIn=18", "kPropStereo=1", "kPropMute=1", "kPropHP1SendLevel=-144",
                     "kPropHP2SendLevel=-3", "kPropHP3SendLevel=-144", "kPropHP4SendLevel=-144", "kPropHP1Bypass=0",
                     "kPropHP2Bypass=0", "kPropHP3Bypass=1", "kPropHP4Bypass=0", "kPropFaderLevel=-7.5",
                     "kPropEffectInputFaderLevel=-2.5", "kPropOutputDestination=12", "kPropMixToMono=1" }));
    EXPECT_EQ (element->getChildByAttribute ("type", "kMeter"), nullptr) << "meters are not written";

    // Read back into a fresh bus of the same mixer.
    auto* copy = new CMxAuxBus();
    ASSERT_EQ (mixer.AddChild (copy), kMxSuccess);
    // The original gives up destination 12 so that the copy can take it. The element was saved
    // earlier and still holds 12.
    EXPECT_EQ (bus.SetIntValue (kPropOutputDestination, -1, 0), kMxSuccess);
    ASSERT_EQ (SessionLoads::element (*copy, *element, false), kMxSuccess);

    // The positions are included here although the element does not contain them, which shows that
    // reading a level also sets its position.
    for (const int id : { (int) kPropFaderLevel, (int) kPropHP2SendLevel, (int) kPropEffectInputFaderLevel,
                          (int) kPropFaderLevelTapered, (int) kPropHP2SendLevelTapered })
        EXPECT_FLOAT_EQ (copy->GetFloatValue (id), bus.GetFloatValue (id)) << id;

    for (const int id : { (int) kPropMute, (int) kPropMixToMono, (int) kPropHP3Bypass, (int) kPropStereo })
        EXPECT_TRUE (copy->GetBoolValue (id)) << id;

    EXPECT_EQ (copy->GetIntValue (kPropFWSynchIn), 18);
    EXPECT_EQ (copy->GetIntValue (kPropOutputDestination), 12);

    // A destination of 0 in any version reads as none; inline insert powers of version 1 become insert effects.
    auto old = std::make_unique<juce::XmlElement> ("mixer_object");
    old->setAttribute ("type", "kAuxBus");
    old->setAttribute ("relative_index", 2);
    old->setAttribute ("version", 1);
    CMxBase::AddXmlProperty (*old, kPropOutputDestination, "0");
    CMxBase::AddXmlProperty (*old, kPropEffect2Power, "1");
    auto* fresh = new CMxAuxBus();
    ASSERT_EQ (mixer.AddChild (fresh), kMxSuccess);
    ASSERT_EQ (SessionLoads::element (*fresh, *old, true), kMxSuccess);
    EXPECT_EQ (fresh->GetIntValue (kPropOutputDestination), -1);
    // The old element names one insert, yet the bus ends with its full set of four.
    // kPropEffect2Power counts from one, so it lands on effect child 1.
    ASSERT_EQ (fresh->NumChildrenOfType (kEffect), 4);
    EXPECT_TRUE (fresh->FindChild (kEffect, 1)->GetBoolValue (kPropPower));

    // From version 2 on, inline insert powers are no longer read.
    old->setAttribute ("version", 2);
    // The destination is set and the insert power switched off so that the second load has
    // something to change. Reading 0 must turn 14 into -1, while a power of 1 that was still read
    // would switch the effect on again.
    EXPECT_EQ (fresh->SetIntValue (kPropOutputDestination, 14, 0), kMxSuccess);
    ASSERT_EQ (fresh->FindChild (kEffect, 1)->SetBoolValue (kPropPower, false, 0), kMxSuccess);
    ASSERT_EQ (SessionLoads::element (*fresh, *old, false), kMxSuccess);
    EXPECT_EQ (fresh->GetIntValue (kPropOutputDestination), -1);
    EXPECT_FALSE (fresh->FindChild (kEffect, 1)->GetBoolValue (kPropPower));
}

// Covers the template of three mixer types, including one with no aux buses, for which the inner
// loop does not run but the session round trip is still checked.
TEST_F (CMxAuxBusTest, DefaultSessionsGiveEachModelItsBuses)
{
    const struct
    {
        int mixerType, buses, inserts;
    } models[] = { { 0, 2, 4 }, { 1, 2, 4 }, { 3, 0, 0 } };

    for (const auto& model : models)
    {
        root().RemoveAllChildren();
        units.clear();
        auto& mixer = loadTemplate (model.mixerType);
        ASSERT_EQ (mixer.NumChildrenOfType (kAuxBus), model.buses) << model.mixerType;

        for (int i = 0; i < model.buses; ++i)
        {
            auto& bus = aux (mixer, i);
            EXPECT_EQ (bus.GetStringValue (kPropName), "AUX " + juce::String (i + 1));
            // Gives 16 for the first bus and 18 for the second, two apart as both are stereo.
            EXPECT_EQ (bus.GetIntValue (kPropFWSynchIn), 16 + 2 * i);
            EXPECT_TRUE (bus.GetBoolValue (kPropStereo));
            EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropFaderLevelTapered), 1.0f);
            EXPECT_FLOAT_EQ (bus.GetFloatValue (kPropHP1SendLevelTapered), 0.0f);
            EXPECT_NE (testAccess (bus).GetChannelPlugin(), nullptr);
            EXPECT_EQ (bus.NumChildrenOfType (kEffect), model.inserts) << model.mixerType;
        }

        // The whole mixer's session reads back the same into a fresh tree.
        const auto tree = MixerServer::SaveToSessionXml();
        ASSERT_NE (tree, nullptr);
        // The text is taken before the tree is emptied and is compared with a second save after
        // loading. A setting that is written but not read back would show up as a difference.
        const auto before = tree->toString();
        root().RemoveAllChildren();
        ASSERT_EQ (SessionLoads::tree (&root(), tree.get(), true), kMxSuccess);
        const auto after = MixerServer::SaveToSessionXml();
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->toString(), before) << model.mixerType;
    }
}
