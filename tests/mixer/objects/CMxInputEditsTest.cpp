/*
 * Google Test cases that edit a mixer's inputs through their property setters and check what else
 * the edit changes: the paired level or position, the stereo partner, further inputs or other
 * units. A test loads units from templates, picks inputs, sets properties with the edit flags as
 * the last argument and reads the results back. The edits within a test build on each other, so
 * the order of the steps matters.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/mixer/InputTestFixture.h"

#include "mixer/plugins/CMxEffect.h"

namespace
{
// Passed as a setter's last argument, this repeats the edit on the other inputs that accept it,
// while 0 keeps the edit to the input and its stereo partner.
constexpr uint32_t all = EditModeFlags::kApplyToAll;
// With the relative flag the other inputs move by the same distance as the edited one instead of
// taking over its value.
constexpr uint32_t relative = EditModeFlags::kApplyToAll | EditModeFlags::kRelative;

// Asks each input child of the mixer for the condition and returns the hardware numbers of those
// that meet it. The tests compare whole lists, so an input reached by mistake fails them just as a
// missed one does.
std::vector<int> hardwareInputsWhere (CMxMixer& mixer, const std::function<bool (CMxBase&)>& condition)
{
    std::vector<int> found;

    for (int i = 0; i < mixer.NumChildrenOfType (kInput); ++i)
        if (auto* in = mixer.FindChild (kInput, i); condition (*in))
            found.push_back (in->GetIntValue (kPropFWSynchIn));

    // Sorting makes the result independent of the order of the children, so it can be compared
    // with a literal list.
    std::sort (found.begin(), found.end());
    return found;
}

// A listener for float properties. The user data must point to a vector of floats that lives until
// the callback is removed, since each notification appends to it.
int recordFloat (int, const void* value, void* userData, DMixer::CMxObject*)
{
    static_cast<std::vector<float>*> (userData)->push_back (CMxValueBuffer::GetFloat (value));
    return kMxSuccess;
}
} // namespace

TEST_F (InputTest, GainFollowsItsKnob)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);

    // The stock preamp starts at 10 dB, and its listeners learn that.
    std::vector<float> told;
    CMxCallbackHandle handle = nullptr;
    ASSERT_EQ (mic.AddPropertyChangeCallback (kPropGain, recordFloat, &told, &handle), kMxSuccess);
    // 5 dB is below the stock preamp's range. The edit still succeeds, but the input holds 10 dB
    // and its knob stays at 0.
    ASSERT_EQ (mic.SetFloatValue (kPropGain, 5.0f, 0), kMxSuccess);
    EXPECT_EQ (mic.GetFloatValue (kPropGain), 10.0f);
    EXPECT_EQ (mic.GetFloatValue (kPropGainTapered), 0.0f);
    // The listener is told once, and with the 10 dB held rather than the 5 dB asked for.
    EXPECT_EQ (told, (std::vector<float> { 10.0f }));
    // Removed here so that the gain edits below do not append to the local vector.
    mic.RemovePropertyChangeCallback (kPropGain, handle);

    ASSERT_EQ (mic.SetFloatValue (kPropGainTapered, 1.0f, 0), kMxSuccess);
    EXPECT_EQ (mic.GetFloatValue (kPropGain), 65.0f);
    EXPECT_EQ (mic.GetFloatValue (kPropPreampGainDisplay), 1.0f);

    // The knob has 48 steps and shares one step between 51 and 52 dB, so 52 dB is held exactly
    // while its position is step 41, or 41/48.
    ASSERT_EQ (mic.SetFloatValue (kPropGain, 52.0f, 0), kMxSuccess);
    EXPECT_EQ (mic.GetFloatValue (kPropGainTapered), 41.0f / 48.0f);
    EXPECT_EQ (mic.GetFloatValue (kPropPreampGainDisplay), 41.0f / 48.0f);

    // A line input's gain is a fader-like trim that reaches +12 dB: each gain it applies above 0 dB has a place of
    // its own, as the rack's gain faders show it.
    auto& line = inputOn (talvern, 4);
    ASSERT_EQ (line.SetFloatValue (kPropGain, -6.0f, 0), kMxSuccess);
    EXPECT_EQ (line.GetFloatValue (kPropGainTapered), line.TrimToPosition (-6.0f));
    ASSERT_EQ (line.SetFloatValue (kPropGainTapered, 1.0f, 0), kMxSuccess);
    EXPECT_EQ (line.GetFloatValue (kPropGain), 12.0f);

    // Above 0 dB this taper gives each 6 dB one ninth of the way: 0 dB sits at 7/9, 6 dB at 8/9
    // and 12 dB at the top.
    for (const auto& [gain, position] : { std::pair { 0.0f, 7.0f / 9.0f }, std::pair { 6.0f, 8.0f / 9.0f },
                                          std::pair { 12.0f, 1.0f }, std::pair { -60.0f, 1.0f / 9.0f } })
    {
        ASSERT_EQ (line.SetFloatValue (kPropGain, gain, 0), kMxSuccess);
        EXPECT_FLOAT_EQ (line.GetFloatValue (kPropGainTapered), position) << gain;
    }

    // An input that lacks a property answers with the property error instead of storing a value
    // nobody uses. The same holds below for phantom power on line input 4 and the Hi-Z impedance
    // on input 2.
    EXPECT_EQ (inputOn (talvern, 12).SetFloatValue (kPropGain, 3.0f, 0), kMxErrProperty) << "ADAT has no gain";
    EXPECT_EQ (inputOn (talvern, 4).SetBoolValue (kProp48VEnable, true, 0), kMxErrProperty);
    EXPECT_EQ (inputOn (talvern, 2).SetIntValue (kPropHiZImpedance, 500, 0), kMxErrProperty);
}

// Sets one side of a level and position pair and reads the other, in both directions, for the
// fader and several sends.
TEST_F (InputTest, LevelsAndPositionsFollowEachOther)
{
    auto& talvern = loadTemplate (0);
    auto& in = inputOn (talvern, 12);

    struct Case
    {
        int setId;
        float value;
        int pairedId;
        float paired;
    };

    // These tapers end at 0 dB, and their upper part gives 5 dB to each seventh: -5 dB is 6/7 and
    // -10 dB is 5/7. Position 0.5 is 3.5 sevenths below the top, so it reads 3.5 * 5 = 17.5 dB
    // below zero. Position 0 stands for -144 dB.
    const Case cases[] = {
        { kPropFaderLevel, -10.0f, kPropFaderLevelTapered, 5.0f / 7.0f },
        { kPropFaderLevelTapered, 0.5f, kPropFaderLevel, -17.5f },
        { kPropAux2SendLevelTapered, 0.0f, kPropAux2SendLevel, -144.0f },
        { kPropAux1SendLevel, -5.0f, kPropAux1SendLevelTapered, 6.0f / 7.0f },
        { kPropHP3SendLevel, -5.0f, kPropHP3SendLevelTapered, 6.0f / 7.0f },
        { kPropHP2SendLevelTapered, 1.0f, kPropHP2SendLevel, 0.0f },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (in.SetFloatValue (c.setId, c.value, 0), kMxSuccess) << c.setId;
        EXPECT_FLOAT_EQ (in.GetFloatValue (c.pairedId), c.paired) << c.setId;
    }

    // The table sets the fader, both aux sends and headphone sends 2 and 3 on one input. Send 4 is
    // not among them, so it shows that an edit does not spill over.
    EXPECT_EQ (in.GetFloatValue (kPropHP4SendLevel), -144.0f) << "the other sends keep their values";
    EXPECT_EQ (in.GetFloatValue (kPropHP4SendLevelTapered), 0.0f);

    // The top of the fader depends on the unit: position 1 gives 12 dB here and 0 dB on the sends
    // above.
    auto& madi = loadTemplate (3, 32769);
    ASSERT_EQ (input (madi, 0).SetFloatValue (kPropFaderLevelTapered, 1.0f, 0), kMxSuccess);
    EXPECT_EQ (input (madi, 0).GetFloatValue (kPropFaderLevel), 12.0f);
}

TEST_F (InputTest, RepeatsReachTheChannelsTheirFilterAllows)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);

    // Builds a condition for hardwareInputsWhere. The exact comparison works because 0.5 has an
    // exact float value and is stored unchanged.
    auto at = [] (float position)
    { return [position] (CMxBase& in) { return in.GetFloatValue (kPropFaderLevelTapered) == position; }; };

    ASSERT_EQ (mic.SetFloatValue (kPropFaderLevelTapered, 0.5f, all), kMxSuccess);
    EXPECT_EQ (hardwareInputsWhere (talvern, at (0.5f)).size(), 22u) << "every input";

    // Relative repeats move each input by the same amount, within the range.
    ASSERT_EQ (inputOn (talvern, 4).SetFloatValue (kPropFaderLevelTapered, 0.9f, 0), kMxSuccess);
    // The edited input goes from 0.5 to 0.75, a move of +0.25. Input 4 would go from 0.9 to 1.15
    // and stops at 1, while input 12 starts at 0.5 and lands on 0.75.
    ASSERT_EQ (mic.SetFloatValue (kPropFaderLevelTapered, 0.75f, relative), kMxSuccess);
    EXPECT_EQ (inputOn (talvern, 4).GetFloatValue (kPropFaderLevelTapered), 1.0f);
    EXPECT_EQ (inputOn (talvern, 12).GetFloatValue (kPropFaderLevelTapered), 0.75f);
    EXPECT_EQ (inputOn (talvern, 12).GetFloatValue (kPropFaderLevel),
               inputOn (talvern, 12).PositionToFaderLevel (0.75f))
        << "each repeat moves that input's level too";

    // The edit comes from a preamp input, and its repeat stays with inputs 0 to 3.
    ASSERT_EQ (mic.SetBoolValue (kPropPhaseInvert, true, all), kMxSuccess);
    EXPECT_EQ (hardwareInputsWhere (talvern, [] (CMxBase& in) { return in.GetBoolValue (kPropPhaseInvert); }),
               (std::vector<int> { 0, 1, 2, 3 }));

    // Type 1 reads back as the line type. The condition looks at the type held, so the list names
    // every input of that type, however it came by it.
    ASSERT_EQ (mic.SetIntValue (kPropIOType, 1, all), kMxSuccess);
    EXPECT_EQ (hardwareInputsWhere (talvern, [] (CMxBase& in) { return in.GetIntValue (kPropIOType) == kLineIOType; }),
               (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));

    // Mute has no such filter, and a repeat may start from any input: input 13 reaches all 22.
    ASSERT_EQ (inputOn (talvern, 13).SetBoolValue (kPropMute, true, all), kMxSuccess);
    EXPECT_EQ (hardwareInputsWhere (talvern, [] (CMxBase& in) { return in.GetBoolValue (kPropMute); }).size(), 22u);

    // Without a preamp on a T16 the I/O type is not repeated.
    auto& t16 = loadTemplate (1, 32769);
    ASSERT_EQ (input (t16, 0).SetIntValue (kPropIOType, 0, all), kMxSuccess);
    EXPECT_EQ (hardwareInputsWhere (t16, [] (CMxBase& in) { return in.GetIntValue (kPropIOType) == kMicIOType; }),
               (std::vector<int> { 0 }));
    EXPECT_FALSE (input (t16, 1).GetBoolValue (kPropMute)) << "repeats stay within their unit";
}

TEST_F (InputTest, MixMergeCarriesRepeatsToEveryUnit)
{
    // A Talvern beside a T16 mixes on its own.
    auto& talvern = loadTemplate (0);
    auto& t16 = loadTemplate (1, 32769);
    // The merge must be off here, otherwise the repeat below would be expected to reach the T16.
    ASSERT_FALSE (root().GetBoolValue (kPropMixMerge));
    ASSERT_EQ (inputOn (talvern, 12).SetFloatValue (kPropFaderLevelTapered, 0.25f, all), kMxSuccess);
    // The T16 input keeps its fader at the top, untouched by the 0.25 set on the Talvern.
    EXPECT_EQ (input (t16, 0).GetFloatValue (kPropFaderLevelTapered), 1.0f);

    // Two Talverns merge into one mixer.
    root().RemoveAllChildren();
    // The references taken before the children were removed are not used again; the new units
    // bring their own.
    auto& first = loadTemplate (0);
    auto& second = loadTemplate (0, 32770);
    // Nobody sets the merge in this test: it follows from the units that are loaded, and the
    // repeat below depends on it.
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));
    ASSERT_EQ (inputOn (first, 12).SetFloatValue (kPropFaderLevelTapered, 0.5f, all), kMxSuccess);
    EXPECT_EQ (inputOn (second, 12).GetFloatValue (kPropFaderLevelTapered), 0.5f);
}

TEST_F (InputTest, DirectOutputDestinations)
{
    auto& talvern = loadTemplate (0);
    auto& mono = inputOn (talvern, 12);

    // A destination that is not open to this input is refused, and the input stays at -1, which
    // stands for no direct output. 11 is accepted right after, so the refusal belongs to the
    // number and not to the input.
    EXPECT_EQ (mono.SetIntValue (kPropOutputDestination, 5, 0), CMxInput::kMxErrRefused);
    EXPECT_EQ (mono.SetIntValue (kPropOutputDestination, 24, 0), CMxInput::kMxErrRefused);
    EXPECT_EQ (mono.GetIntValue (kPropOutputDestination), -1);
    ASSERT_EQ (mono.SetIntValue (kPropOutputDestination, 11, 0), kMxSuccess);

    // The left member of a stereo pair routes its partner to the next output.
    auto& spdif = inputOn (talvern, 8);
    ASSERT_EQ (spdif.SetIntValue (kPropOutputDestination, 8, 0), kMxSuccess);
    // The partner follows by one: the left member goes to 8, so the right one goes to 9 without an
    // edit of its own.
    EXPECT_EQ (inputOn (talvern, 9).GetIntValue (kPropOutputDestination), 9);
    ASSERT_EQ (spdif.SetBoolValue (kPropDirectOutputMonitorMixEnable, false, 0), kMxSuccess);
    EXPECT_FALSE (inputOn (talvern, 9).GetBoolValue (kPropDirectOutputMonitorMixEnable));

    // Clearing with the all-channels flag clears every input and enables their monitor mix again.
    ASSERT_EQ (inputOn (talvern, 20).SetIntValue (kPropOutputDestination, -1, all), kMxSuccess);
    // Input 20 had no destination, so its own value does not change, yet the repeat must still
    // run. Inputs 12, 8 and 9 were at 11, 8 and 9 and have to come back to -1.
    EXPECT_TRUE (
        hardwareInputsWhere (talvern, [] (CMxBase& in) { return in.GetIntValue (kPropOutputDestination) != -1; })
            .empty());
    EXPECT_TRUE (hardwareInputsWhere (talvern, [] (CMxBase& in)
                                      { return ! in.GetBoolValue (kPropDirectOutputMonitorMixEnable); })
                     .empty());
}

// Links two mono preamp inputs and unlinks them again. The members are given different settings
// first, so that the checks can tell whose settings survive.
TEST_F (InputTest, LinkingAndUnlinkingAPair)
{
    auto& talvern = loadTemplate (0);
    auto& left = inputOn (talvern, 2);
    auto& right = inputOn (talvern, 3);

    // The pointer is released because the effect child takes the plug-in over; the test no longer
    // deletes it. Effect 0 shows up as slot 1, since slot 0 holds the channel plug-in.
    ASSERT_EQ (setPointer (*right.FindChild (kEffect, 0), kPropEffectInstance, makePlugin ("Compressor").release()),
               kMxSuccess);
    ASSERT_EQ (right.SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    ASSERT_EQ (right.SetIntValue (kPropOutputDestination, 12, 0), kMxSuccess);
    ASSERT_EQ (left.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    ASSERT_EQ (left.SetFloatValue (kPropHP1SendLevel, -12.0f, 0), kMxSuccess);
    ASSERT_EQ (left.SetFloatValue (kPropAux1SendLevel, -6.0f, 0), kMxSuccess);
    ASSERT_EQ (left.SetIntValue (kPropImpedance, 300, 0), kMxSuccess);
    ASSERT_EQ (left.SetIntValue (kPropDelayCompGroup, 4, 0), kMxSuccess);
    // Makes sure there is a channel plug-in to lose, or the null check after linking would prove
    // nothing.
    ASSERT_NE (right.GetSlotPlugin (0), nullptr);

    ASSERT_EQ (left.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_TRUE (left.GetBoolValue (kPropStereo));
    EXPECT_TRUE (right.GetBoolValue (kPropStereo));
    // Linking pans the two channels of the pair hard left and hard right, and the left member now
    // carries both positions and both channels.
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition), -1.0f);
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition2), 1.0f);
    EXPECT_EQ (left.GetChannelCount(), 2);
    EXPECT_EQ (testAccess (left).GetChannelPluginKind(), CMxInput::kMicPlugin);

    EXPECT_EQ (right.GetSlotPlugin (0), nullptr) << "the right member lost its channel plug-in";
    EXPECT_EQ (testAccess (right).GetChannelPluginKind(), CMxInput::kNoChannelPlugin);
    EXPECT_EQ (right.GetSlotPlugin (1), nullptr) << "and its inserts";
    EXPECT_FALSE (right.FindChild (kEffect, 0)->GetBoolValue (kPropExists));
    // The left member's levels, impedance and delay group were copied to the right one.
    EXPECT_EQ (right.GetFloatValue (kPropFaderLevel), -10.0f);
    EXPECT_EQ (right.GetFloatValue (kPropHP1SendLevel), -12.0f);
    EXPECT_EQ (right.GetFloatValue (kPropAux1SendLevel), -6.0f);
    EXPECT_EQ (right.GetIntValue (kPropImpedance), 300);
    // The right member's solo and its destination 12 do not survive the link, and the left member
    // does not inherit the destination.
    EXPECT_FALSE (right.GetBoolValue (kPropSolo));
    EXPECT_EQ (right.GetIntValue (kPropOutputDestination), -1);
    EXPECT_EQ (left.GetIntValue (kPropOutputDestination), -1);
    EXPECT_EQ (right.GetIntValue (kPropDelayCompGroup), 4);

    // Unlinking through the right member unlinks the pair through the left one, which hands its settings and a
    // copy of its inserts to the right one.
    ASSERT_EQ (setPointer (*left.FindChild (kEffect, 0), kPropEffectInstance, makePlugin ("Delay").release()),
               kMxSuccess);
    ASSERT_EQ (left.FindChild (kEffect, 0)->SetBoolValue (kPropPower, true, 0), kMxSuccess);
    ASSERT_EQ (left.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    ASSERT_EQ (left.SetFloatValue (kPropGain, 33.0f, 0), kMxSuccess);

    ASSERT_EQ (right.SetBoolValue (kPropStereo, false, 0), kMxSuccess);
    EXPECT_FALSE (left.GetBoolValue (kPropStereo));
    EXPECT_FALSE (right.GetBoolValue (kPropStereo));
    // Both positions return to the centre, as each input is a mono channel again.
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition), 0.0f);
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition2), 0.0f);
    EXPECT_EQ (left.GetChannelCount(), 1);
    EXPECT_TRUE (right.GetBoolValue (kPropMute));
    EXPECT_EQ (right.GetFloatValue (kPropGain), 33.0f);
    EXPECT_EQ (testAccess (right).GetChannelPluginKind(), CMxInput::kMicPlugin) << "a channel plug-in of its own again";
    ASSERT_NE (right.GetSlotPlugin (1), nullptr);
    // The members need separate instances, because each now processes its own channel and can drop
    // its plug-in alone.
    EXPECT_NE (right.GetSlotPlugin (1), left.GetSlotPlugin (1)) << "a copy";
    EXPECT_EQ (right.GetSlotPlugin (1)->getName(), "Vexa Delay");
    EXPECT_TRUE (right.FindChild (kEffect, 0)->GetBoolValue (kPropPower));
}

TEST_F (InputTest, PadsFollowTheirKind)
{
    auto& talvern = loadTemplate (0);
    // Evaluated anew on each call, so every check sees the pads as they are at that moment.
    auto padded = [&]
    { return hardwareInputsWhere (talvern, [] (CMxBase& in) { return in.GetBoolValue (kPropPad); }); };

    // A line input's pad switches its pair; a preamp's pad only itself.
    ASSERT_EQ (inputOn (talvern, 4).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    EXPECT_EQ (padded(), (std::vector<int> { 4, 5 }));
    ASSERT_EQ (inputOn (talvern, 0).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    EXPECT_EQ (padded(), (std::vector<int> { 0, 4, 5 }));

    // Repeats reach the pads of the same kind.
    ASSERT_EQ (inputOn (talvern, 6).SetBoolValue (kPropPad, true, all), kMxSuccess);
    // The repeat from line input 6 adds 6 and 7 and leaves out preamp inputs 1 to 3. Input 0 is in
    // the list because of its own edit above.
    EXPECT_EQ (padded(), (std::vector<int> { 0, 4, 5, 6, 7 }));
    EXPECT_EQ (inputOn (talvern, 12).SetBoolValue (kPropPad, true, 0), kMxErrProperty) << "no pad";
}

// Inputs 8 and 9 are a stereo pair as soon as the unit is loaded, so no linking step is needed.
TEST_F (InputTest, StereoMembersShareTheirSettings)
{
    auto& talvern = loadTemplate (0);
    auto& left = inputOn (talvern, 8);
    auto& right = inputOn (talvern, 9);

    // Resetting one main pan of a stereo input resets both.
    ASSERT_EQ (left.SetFloatValue (kPropCRPanPosition, 0.3f, 0), kMxSuccess);
    ASSERT_EQ (left.SetFloatValue (kPropCRPanPosition2, 0.4f, 0), kMxSuccess);
    // The default flag overrides the value passed: 0 is given, but the positions end at their
    // defaults of -1 and 1.
    ASSERT_EQ (left.SetFloatValue (kPropCRPanPosition2, 0.0f, EditModeFlags::kSetToDefault), kMxSuccess);
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition), -1.0f);
    EXPECT_EQ (left.GetFloatValue (kPropCRPanPosition2), 1.0f);

    ASSERT_EQ (left.SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    EXPECT_TRUE (right.GetBoolValue (kPropIsolate));
    ASSERT_EQ (left.SetBoolValue (kPropSRCActive, true, 0), kMxSuccess);
    EXPECT_TRUE (right.GetBoolValue (kPropSRCActive));

    // A group out of range is refused rather than limited, and the group held before, 0, stays.
    EXPECT_EQ (left.SetIntValue (kPropDelayCompGroup, 32, 0), CMxInput::kMxErrRefused);
    EXPECT_EQ (left.GetIntValue (kPropDelayCompGroup), 0);
    ASSERT_EQ (left.SetIntValue (kPropDelayCompGroup, 5, 0), kMxSuccess);
    EXPECT_EQ (left.GetDelayCompGroup(), 5);
}
