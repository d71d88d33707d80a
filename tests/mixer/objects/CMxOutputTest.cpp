/*
 * Covers the outputs of a mixer: line, headphone or cue, and monitor outputs, each with its own
 * set of properties. Tests load a template mixer, set a property on one output and compare the
 * exact list of device parameters sent, so each check drains the calls for the next one. Monitor
 * level, mute and S/PDIF mirroring live in the global settings and not in the output or its
 * session. A change on one monitor output is therefore visible through the settings and through
 * other outputs, and the tests check both sides.
 */
#include "RecordedCalls.h"
#include "tests/mixer/TemplateMixerFixture.h"

#include "mixer/objects/CMxMeter.h"
#include "mixer/objects/CMxOutput.h"
#include "model/EditModeFlags.h"
#include "SessionLoads.h"

namespace
{
// Relative indexes of the outputs in the default sessions.
constexpr int talvernAnalog1 = 0, talvernHP1 = 18, talvernHP2 = 19, talvernCR = 20;
// The four cue outputs follow each other from t16Cue1, at indexes 18 to 21, which is why tests
// address them as t16Cue1 + i.
constexpr int t16Analog1 = 0, t16Cue1 = 18, t16CR = 22;

CMxOutput& output (CMxBase& mixer, int index)
{
    auto* found = dynamic_cast<CMxOutput*> (mixer.FindChild (kOutput, index));
    EXPECT_NE (found, nullptr) << "output " << index;
    return *found;
}

GlobalSettings& settings()
{
    // Fetched anew on each call, so no test holds on to an instance of the settings.
    return *GlobalSettings::getInstance();
}
} // namespace

class CMxOutputTest : public TemplateMixerTest
{
};

TEST (CMxOutputMonitorLevel, PositionsAndLevelsFollowTheFortyNineSteps)
{
    // A position is rounded to the nearest of 49 steps, numbered 0 to 48: 0.015 * 48 = 0.72
    // becomes step 1, or -95.5 dB. Positions outside 0 to 1 are clamped to the end steps.
    const std::pair<float, float> toLevel[] = { { 0.0f, -96.0f },  { 1.0f / 48.0f, -95.5f }, { 0.5f, -12.0f },
                                                { 1.0f, 0.0f },    { 2.0f, 0.0f },           { -0.3f, -96.0f },
                                                { 0.015f, -95.5f } };

    for (const auto& [position, level] : toLevel)
        EXPECT_EQ (CMxOutput::PositionToMonitorLevel (position), level) << position;

    // A level goes to the nearest step too. -95.7 is 0.2 away from -95.5 and 0.3 away from -96, so
    // it lands on step 1, and levels beyond the table end at position 0 or 1.
    const std::pair<float, float> toPosition[] = { { -96.0f, 0.0f }, { -95.7f, 1.0f / 48.0f }, { -12.0f, 0.5f },
                                                   { -12.2f, 0.5f }, { 3.0f, 1.0f },           { -200.0f, 0.0f } };

    for (const auto& [level, position] : toPosition)
        EXPECT_FLOAT_EQ (CMxOutput::MonitorLevelToPosition (level), position) << level;

    // Every step survives the way there and back.
    for (int i = 0; i < CMxOutput::kMonitorLevelSteps; ++i)
    {
        // Comparing the level exactly on the way back means that no two steps may share a level
        // and that rounding must never slip to a neighbouring step.
        const auto level = CMxOutput::MonitorLevelTable[i];
        EXPECT_FLOAT_EQ (CMxOutput::MonitorLevelToPosition (level), (float) i / 48.0f) << level;
        EXPECT_EQ (CMxOutput::PositionToMonitorLevel (CMxOutput::MonitorLevelToPosition (level)), level) << level;
    }
}

TEST_F (CMxOutputTest, NewOutputIsALineOutputAndTakesTheStoredMonitorPosition)
{
    // Set before the output exists, because the point is that a new output shows the stored
    // position: -12 dB is step 24 of 48.
    settings().SetCRMonitorLevel (-12.0);
    auto object = CreateMixerObject (kOutput);
    auto* line = dynamic_cast<CMxOutput*> (object.get());
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->GetName(), "Output");
    EXPECT_EQ (CMxObjectFactory::Get()->GetClassVersion (kOutput), 1);
    EXPECT_EQ (line->GetIntValue (kPropIOType), 1);
    // -1 means that no hardware output has been assigned yet.
    EXPECT_EQ (line->GetIntValue (kPropSynchOut), -1);
    EXPECT_EQ (line->GetIntValue (kPropSynchOut2), -1);
    ASSERT_EQ (line->NumChildrenOfType (kMeter), 2);
    EXPECT_EQ (line->FindChild (kMeter, 1)->GetName(), "Main B");
    EXPECT_FLOAT_EQ (line->GetFloatValue (kPropCRMonitorLevelTapered), 0.5f);
}

TEST_F (CMxOutputTest, EachKindOfOutputServesItsOwnProperties)
{
    auto& mixer = loadTemplate (0);
    CMxValueBuffer value;

    // Each row names what one kind answers; each property asked for and not named must return
    // kMxErrProperty. The tapered monitor position is in all three rows, since any output can read
    // it.
    const struct
    {
        int output;
        std::set<int> served;
    } kinds[] = {
        { talvernAnalog1, { kPropPad, kPropCRMonitorLevelTapered } },
        { talvernHP1, { kPropMixToMono, kPropMixInSource, kPropOutputDestination, kPropCRMonitorLevelTapered } },
        { talvernCR,
          { kPropMute, kPropMixToMono, kPropMixInSource, kPropCRMonitorLevel, kPropCRToSPDIF,
            kPropCRMonitorLevelTapered } },
    };

    for (const auto& kind : kinds)
        for (const int id : { (int) kPropPad, (int) kPropMute, (int) kPropMixToMono, (int) kPropMixInSource,
                              (int) kPropOutputDestination, (int) kPropCRMonitorLevel, (int) kPropCRToSPDIF,
                              (int) kPropCRMonitorLevelTapered })
            EXPECT_EQ (output (mixer, kind.output).GetPropertyValue (id, value.data()),
                       kind.served.count (id) != 0 ? kMxSuccess : kMxErrProperty)
                << "output " << kind.output << ", property " << id;

    // Sets of what an output does not serve answer -1; the monitor position is set on the monitor output only.
    auto& line = output (mixer, talvernAnalog1);
    EXPECT_EQ (line.SetBoolValue (kPropMute, true, 0), kMxErrProperty);
    EXPECT_EQ (line.SetIntValue (kPropMixInSource, 2, 0), kMxErrProperty);
    EXPECT_EQ (line.SetFloatValue (kPropCRMonitorLevelTapered, 0.5f, 0), kMxErrProperty);
    EXPECT_EQ (output (mixer, talvernHP1).SetFloatValue (kPropCRMonitorLevel, -10.0f, 0), kMxErrProperty);
    EXPECT_EQ (output (mixer, talvernHP1).SetBoolValue (kPropCRToSPDIF, true, 0), kMxErrProperty);
    EXPECT_EQ (output (mixer, talvernCR).SetBoolValue (kPropPad, true, 0), kMxErrProperty);

    // Defaults by kind.
    EXPECT_EQ (output (mixer, talvernHP1).GetIntDefault (kPropMixInSource), 2);
    // The default mix source depends on the kind: the monitor output starts on source 0, the main
    // mix, and the headphone output on source 2.
    EXPECT_EQ (output (mixer, talvernCR).GetIntDefault (kPropMixInSource), 0);
    EXPECT_FLOAT_EQ (output (mixer, talvernCR).GetFloatDefault (kPropCRMonitorLevel), -96.0f);
    EXPECT_EQ (line.GetDefaultValue (kPropMixInSource, value.data()), kMxErrProperty);
    EXPECT_EQ (line.GetDefaultValue (kPropCRMonitorLevelTapered, value.data()), kMxErrProperty);
}

TEST_F (CMxOutputTest, MonitorLevelReachesTheUnitInHalfDecibelSteps)
{
    auto& mixer = loadTemplate (0);
    auto& monitor = output (mixer, talvernCR);

    const struct
    {
        float level;
        // The code is twice the distance from -96 dB with the fraction cut off, not rounded: -12.3
        // gives 167.4 and so 167, and -95.7 gives 0.6 and so 0.
        uint32_t code;
    } cases[] = { { -0.5f, 191 }, { -95.5f, 1 }, { -96.0f, 0 }, { 0.0f, 192 }, { -12.3f, 167 }, { -95.7f, 0 } };

    for (const auto& row : cases)
    {
        ASSERT_EQ (monitor.SetFloatValue (kPropCRMonitorLevel, row.level, EditModeFlags::kForce), kMxSuccess);
        EXPECT_EQ (takeCalls(), lines ({ deviceParam (1, row.code) })) << row.level;
        // The settings keep the level as it was given; only the code for the unit is reduced to
        // half decibels.
        EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), row.level);
    }

    // The level moves the process-wide position, and the position moves the level to its step.
    EXPECT_EQ (monitor.SetFloatValue (kPropCRMonitorLevel, -12.0f, 0), kMxSuccess);
    EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropCRMonitorLevelTapered), 0.5f);
    EXPECT_FLOAT_EQ (output (mixer, talvernAnalog1).GetFloatValue (kPropCRMonitorLevelTapered), 0.5f)
        << "any output reads the position";
    takeCalls();

    ASSERT_EQ (monitor.SetFloatValue (kPropCRMonitorLevelTapered, 0.75f, 0), kMxSuccess);
    // Position 0.75 is step 36, which is -6 dB, and the unit gets (96 - 6) * 2 = 180.
    EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropCRMonitorLevel), -6.0f);
    EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropCRMonitorLevelTapered), 0.75f);
    EXPECT_EQ (takeCalls(), lines ({ deviceParam (1, 180) }));
}

TEST_F (CMxOutputTest, MergedUnitsTakeTheirMonitorSettingsFromTheFirstUnit)
{
    auto& first = loadTemplate (0, 32768);
    auto& second = loadTemplate (0, 32769);
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));
    // The order is set explicitly because the rest of the test depends on which of the two units
    // leads.
    EXPECT_EQ (second.SetIntValue (kPropMultiUnitOrder, 1, EditModeFlags::kForce), kMxSuccess);
    ASSERT_EQ (first.GetIntValue (kPropMultiUnitOrder), 0);
    ASSERT_EQ (second.GetIntValue (kPropMultiUnitOrder), 1);

    settings().SetCRMonitorLevel (-20.0);
    auto& followerMonitor = output (second, talvernCR);
    // The following unit accepts these sets with success but does not carry them out, so the
    // return value alone does not show that anything has changed. The settings are read afterwards
    // for that reason.
    EXPECT_EQ (followerMonitor.SetFloatValue (kPropCRMonitorLevel, -3.0f, 0), kMxSuccess);
    EXPECT_EQ (followerMonitor.SetFloatValue (kPropCRMonitorLevelTapered, 1.0f, 0), kMxSuccess);
    EXPECT_EQ (followerMonitor.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), -20.0f);
    EXPECT_FALSE (settings().GetCRMonitorMute());

    EXPECT_EQ (output (first, talvernCR).SetFloatValue (kPropCRMonitorLevel, -3.0f, 0), kMxSuccess);
    EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), -3.0f);

    // Units of different models are not merged: each monitor output writes the settings.
    root().RemoveAllChildren();
    // The unit list has to be emptied along with the tree, or the next loadTemplate would add its
    // unit to the two already there.
    units.clear();
    loadTemplate (0, 32768);
    auto& t16 = loadTemplate (1, 32769);
    ASSERT_FALSE (root().GetBoolValue (kPropMixMerge));
    // The second unit may write the settings here, as there is no merged group whose first unit it
    // would have to follow.
    ASSERT_EQ (output (t16, t16CR).SetFloatValue (kPropCRMonitorLevel, -40.0f, 0), kMxSuccess);
    EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), -40.0f);
}

// A set an output does not take (a destination for a line output, the monitor settings of a merged unit that follows
// the first) changes nothing: nobody hears of it, nothing reaches the unit, and the session is not modified.
TEST_F (CMxOutputTest, SetsAnOutputDoesNotTakeAreNeitherAnnouncedNorMarked)
{
    auto& first = loadTemplate (0, 32768);
    auto& second = loadTemplate (0, 32769);
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));
    ASSERT_EQ (second.SetIntValue (kPropMultiUnitOrder, 1, EditModeFlags::kForce), kMxSuccess);
    // The mixer is put into the running state so that a change could mark the session as modified;
    // otherwise the check for a clean session might prove nothing.
    ASSERT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    settings().SetCRMonitorLevel (-20.0);
    settings().SetCRMonitorMute (false);
    const auto position = output (first, talvernCR).GetFloatValue (kPropCRMonitorLevelTapered);

    struct Case
    {
        const char* what;
        CMxOutput& output;
        int propertyId;
        float value;
        // The answer differs by cause: a property the output does not have is an error, while a
        // follower reports success and ignores the value.
        int answer;
    };

    const Case cases[] = {
        { "a line output's destination", output (first, talvernAnalog1), kPropOutputDestination, 8, kMxErrProperty },
        { "the follower's monitor level", output (second, talvernCR), kPropCRMonitorLevel, -3, kMxSuccess },
        { "the follower's monitor position", output (second, talvernCR), kPropCRMonitorLevelTapered, 1, kMxSuccess },
        { "the follower's monitor mute", output (second, talvernCR), kPropMute, 1, kMxSuccess },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<int> heard;
        // The listener captures nothing, so that it can be passed as a plain function pointer; the
        // list it writes to travels as user data.
        const auto listener = [] (int id, const void*, void* userData, DMixer::CMxObject*)
        {
            static_cast<std::vector<int>*> (userData)->push_back (id);
            return (int) kMxSuccess;
        };
        std::vector<CMxCallbackHandle> handles;

        // Listeners are put on all four properties, not just the one being set, so a side effect
        // on a related property would be heard too.
        for (const auto id : { kPropOutputDestination, kPropCRMonitorLevel, kPropCRMonitorLevelTapered, kPropMute })
            ASSERT_EQ (c.output.AddPropertyChangeCallback (id, listener, &heard, &handles.emplace_back()), kMxSuccess);

        MixerServer::SetSessionDirty (false);
        // Taken right before the set, after the listeners are in place, so any difference later
        // can only come from the set itself.
        const auto saved = root().SaveToXml()->toString();
        takeCalls();

        const auto type = CMxPropertyTable::GetValueType (c.propertyId);
        // The setter must match the declared type of the property, so the float in the table is
        // converted to a bool or an integer where needed.
        EXPECT_EQ (type == kPTFloat     ? c.output.SetFloatValue (c.propertyId, c.value, 0)
                   : type == kPTBoolean ? c.output.SetBoolValue (c.propertyId, c.value != 0, 0)
                                        : c.output.SetIntValue (c.propertyId, (int32_t) c.value, 0),
                   c.answer);
        EXPECT_TRUE (heard.empty()) << "a listener heard of it";
        EXPECT_FALSE (MixerServer::IsSessionDirty());
        EXPECT_EQ (root().SaveToXml()->toString(), saved);
        EXPECT_TRUE (takeCalls().isEmpty());
        EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), -20.0f);
        EXPECT_FALSE (settings().GetCRMonitorMute());
        // The position is process-wide, so the value read from the first unit's monitor output
        // must still be the answer of whichever output was addressed.
        EXPECT_FLOAT_EQ (c.output.GetFloatValue (kPropCRMonitorLevelTapered), position);

        size_t k = 0;

        // The ids are in the same order as in the registration above, since each handle is matched
        // by its place in the vector. Removal has to happen within this pass, because the list the
        // listeners write to ends with it.
        for (const auto id : { kPropOutputDestination, kPropCRMonitorLevel, kPropCRMonitorLevelTapered, kPropMute })
            EXPECT_EQ (c.output.RemovePropertyChangeCallback (id, handles[k++]), kMxSuccess);
    }
}

TEST_F (CMxOutputTest, MonitorMuteAndMirroringAreEnginePreferences)
{
    auto& mixer = loadTemplate (0);
    auto& monitor = output (mixer, talvernCR);

    ASSERT_EQ (monitor.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_TRUE (settings().GetCRMonitorMute());
    EXPECT_EQ (monitor.SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
    EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, false, 0), kMxSuccess);
    // Mute and mono share parameter 3, with mute worth 2 and mono worth 1. Muting sends 2, and
    // adding mono sends 3 because the value always carries both states.
    EXPECT_EQ (takeCalls(),
               lines ({ deviceParam (3, 2), deviceParam (3, 3), deviceParam (30, 1), deviceParam (30, 0) }));
    EXPECT_FALSE (settings().GetCRToSPDIF());

    // A headphone output's mono carries no mute.
    ASSERT_EQ (output (mixer, talvernHP2).SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    // The monitor is still muted at this point, yet the value is 1 and not 3.
    EXPECT_EQ (takeCalls(), lines ({ deviceParam (8, 1) }));

    // The monitor mute is not part of the session: changing it leaves the session clean.
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    // The flag is cleared only after the mixer runs, so that what follows is the sole cause of a
    // modified session. Mono belongs to the session and sets the flag; mute does not.
    MixerServer::SetSessionDirty (false);
    EXPECT_EQ (monitor.SetBoolValue (kPropMute, false, 0), kMxSuccess);
    EXPECT_FALSE (MixerServer::IsSessionDirty());
    EXPECT_EQ (monitor.SetBoolValue (kPropMixToMono, false, 0), kMxSuccess);
    EXPECT_TRUE (MixerServer::IsSessionDirty());
}

TEST_F (CMxOutputTest, ReferenceLevelsAreSharedByHardwarePairs)
{
    auto& mixer = loadTemplate (1);

    // The analog outputs of the sixteen-channel model sit on hardware indexes 8 to 23, two to a switch.
    const uint32_t parameters[] = { 25, 25, 26, 26, 27, 27, 28, 28, 42, 42, 43, 43, 44, 44, 45, 45 };

    for (int i = 0; i < 16; i += 2)
    {
        // The edited member alternates: the left one for the first pair, the right one for the
        // second, and so on. Either side must therefore reach both outputs and the shared switch.
        const bool fromRight = (i / 2) % 2 == 1;
        ASSERT_EQ (output (mixer, t16Analog1 + i + (fromRight ? 1 : 0)).SetBoolValue (kPropPad, true, 0), kMxSuccess);
        EXPECT_TRUE (output (mixer, i).GetBoolValue (kPropPad)) << i;
        EXPECT_TRUE (output (mixer, i + 1).GetBoolValue (kPropPad)) << i + 1;
        // The stored state is looked up under the left member, even when the right one was edited.
        EXPECT_TRUE (settings().GetIOPad (32768, true, i));
        // Pairs are indexed by output: outputs 2 and 3 share parameter 26, and one set must send
        // it once, not once for each member.
        EXPECT_EQ (takeCalls(), lines ({ deviceParam ((int) parameters[i], 1) })) << "one switch, set once: " << i;
    }

    bool isRight = false;
    // The argument is filled in by the call and says which side the asking output is on: output 3
    // is the right half of the pair it forms with output 2.
    EXPECT_EQ (output (mixer, 3).FindStereoPartner (isRight), &output (mixer, 2));
    EXPECT_TRUE (isRight);

    // This model's monitor output has a reference level; a cue output keeps its state without sending it.
    ASSERT_EQ (output (mixer, t16CR).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    EXPECT_EQ (takeCalls(), lines ({ deviceParam (50, 1) }));
    EXPECT_EQ (output (mixer, t16Cue1).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    EXPECT_TRUE (settings().GetIOPad (32768, true, t16Cue1));
    EXPECT_TRUE (takeCalls().isEmpty());
}

TEST_F (CMxOutputTest, MixSourcesOfCueAndMonitorOutputsExcludeEachOther)
{
    auto& mixer = loadTemplate (1);
    auto& monitor = output (mixer, t16CR);
    auto& cue2 = output (mixer, t16Cue1 + 1);

    // Cue 2 plays the main mix, so the monitor output may not play cue 2.
    EXPECT_EQ (monitor.SetIntValue (kPropMixInSource, 2, 0), kMxErrNotFound);
    EXPECT_EQ (monitor.GetIntValue (kPropMixInSource), 0);

    ASSERT_EQ (cue2.SetIntValue (kPropMixInSource, 1, 0), kMxSuccess);
    EXPECT_EQ (cue2.GetIntValue (kPropMixInSource), 2) << "1 is stored as 2";
    ASSERT_EQ (monitor.SetIntValue (kPropMixInSource, 2, 0), kMxSuccess);
    // The rule works in both directions: while the monitor plays cue 2, cue 2 may not go back to
    // the main mix.
    EXPECT_EQ (cue2.SetIntValue (kPropMixInSource, 0, 0), kMxErrNotFound);
    EXPECT_EQ (cue2.GetIntValue (kPropMixInSource), 2);
    // Only the two accepted sets appear: cue 2's source on parameter 7 and the monitor's on
    // parameter 4. Neither refused set sends anything.
    EXPECT_EQ (takeCalls(), lines ({ deviceParam (7, 2), deviceParam (4, 2) }));

    // Each cue output sends its source on its own parameter; flag 2 repeats the value on the others, which reach
    // the unit first.
    ASSERT_EQ (output (mixer, t16Cue1).SetIntValue (kPropMixInSource, 3, EditModeFlags::kApplyToAll), kMxSuccess);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (output (mixer, t16Cue1 + i).GetIntValue (kPropMixInSource), 3) << "cue " << i + 1;

    // The order is part of the check. Cue 1 was edited, but its parameter 5 comes last, after cues
    // 2, 3 and 4 on 7, 34 and 36.
    EXPECT_EQ (takeCallsContaining ("SetDeviceParam"),
               lines ({ deviceParam (7, 3), deviceParam (34, 3), deviceParam (36, 3), deviceParam (5, 3) }));
}

TEST_F (CMxOutputTest, CueDestinationsAreCheckedAndSentByHardwareIndex)
{
    auto& mixer = loadTemplate (1);
    auto& cue1 = output (mixer, t16Cue1);
    auto& cue2 = output (mixer, t16Cue1 + 1);

    // 5 and 7 are odd, so a stereo pair cannot start there, and 24 is just past 23, the last
    // analog output of this model.
    for (const int refused : { 7, 5, 24, 0 })
        EXPECT_EQ (cue1.SetIntValue (kPropOutputDestination, refused, 0), kMxErrValueRejected) << refused;

    EXPECT_EQ (cue1.SetIntValue (kPropOutputDestination, 6, 0), kMxSuccess);
    // A destination in use by another cue output gives a different answer from one that is never
    // valid.
    EXPECT_EQ (cue2.SetIntValue (kPropOutputDestination, 6, 0), kMxErrNotFound);

    for (int i = 1; i < 4; ++i)
        ASSERT_EQ (output (mixer, t16Cue1 + i).SetIntValue (kPropOutputDestination, 8 + 2 * i, 0), kMxSuccess);

    // Parameters 46 to 49 belong to cues 1 to 4. The values are 6 for cue 1 and then 8 + 2 * i,
    // which is 10, 12 and 14, and the refused attempts leave no trace.
    EXPECT_EQ (takeCalls(),
               lines ({ deviceParam (46, 6), deviceParam (47, 10), deviceParam (48, 12), deviceParam (49, 14) }));

    // No destination with flag 2 clears every cue output.
    EXPECT_EQ (cue1.SetIntValue (kPropOutputDestination, -1, EditModeFlags::kApplyToAll), kMxSuccess);

    // Only -1 can be repeated like this, since a real destination may be held by one cue output at
    // a time.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (output (mixer, t16Cue1 + i).GetIntValue (kPropOutputDestination), -1) << "cue " << i + 1;

    // A line output has no destination: it refuses one, as it answers none.
    auto& line = output (mixer, t16Analog1);
    EXPECT_EQ (line.SetIntValue (kPropOutputDestination, 8, 0), kMxErrProperty);
    CMxValueBuffer value;
    EXPECT_EQ (line.GetPropertyValue (kPropOutputDestination, value.data()), kMxErrProperty);
    EXPECT_EQ (line.SetIntValue (kPropIOType, 5, 0), kMxSuccess);
    // Turned into a cue output, the former line output now answers the property. It reads -1,
    // which shows that the refused 8 was not stored on the quiet.
    EXPECT_EQ (line.GetIntValue (kPropOutputDestination), -1);
}

TEST_F (CMxOutputTest, CueEditsRepeatOverEveryMixer)
{
    auto& talvern = loadTemplate (0, 32768);
    auto& t16 = loadTemplate (1, 32769);

    // The two units are of different models and so not merged; repeating an edit does not depend
    // on merging.
    ASSERT_EQ (output (talvern, talvernHP1).SetBoolValue (kPropMixToMono, true, EditModeFlags::kApplyToAll),
               kMxSuccess);
    EXPECT_TRUE (output (talvern, talvernHP2).GetBoolValue (kPropMixToMono));

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (output (t16, t16Cue1 + i).GetBoolValue (kPropMixToMono)) << "cue " << i + 1;

    EXPECT_FALSE (output (talvern, talvernCR).GetBoolValue (kPropMixToMono)) << "monitor outputs stay";
    EXPECT_FALSE (output (t16, t16CR).GetBoolValue (kPropMixToMono));

    // Only containment is checked, because the order of the calls across two units does not matter
    // here.
    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains (deviceParam (6, 1))) << "HP 1 at index 2";
    EXPECT_TRUE (calls.contains (deviceParam (8, 1))) << "HP 2 at index 4";
    EXPECT_TRUE (calls.contains (deviceParam (35, 1, 32769))) << "cue 3 at index 24";
    EXPECT_TRUE (calls.contains (deviceParam (37, 1, 32769))) << "cue 4 at index 26";
}

TEST_F (CMxOutputTest, SessionsHoldWhatEachKindOfOutputKeeps)
{
    auto& mixer = loadTemplate (1);
    ASSERT_EQ (output (mixer, t16Cue1).SetIntValue (kPropOutputDestination, 8, 0), kMxSuccess);
    ASSERT_EQ (output (mixer, t16Cue1).SetIntValue (kPropMixInSource, 3, 0), kMxSuccess);
    ASSERT_EQ (output (mixer, t16Cue1 + 1).SetIntValue (kPropMixInSource, 3, 0), kMxSuccess);

    // Gives the saved properties as id=value in the order they are written, so the comparisons
    // below also fix that order.
    const auto written = [&] (int index)
    {
        juce::StringArray ids;
        const auto element = output (mixer, index).SaveToXml();

        for (const auto* property : element->getChildWithTagNameIterator ("property"))
            ids.add (property->getStringAttribute ("id") + "=" + property->getAllSubText());

        return ids;
    };

    EXPECT_EQ (written (t16Analog1), lines ({ "kPropName=ANALOG 1", "kPropIOType=1", "kPropSynchOut=8",
                                              "kPropSynchOut2=-1", "kPropStereo=0" }));
    EXPECT_EQ (written (t16Cue1),
               lines ({ "kPropName=CUE 1", "kPropIOType=5", "kPropSynchOut=2", "kPropSynchOut2=3", "kPropStereo=1",
                        "kPropMixInSource=3", "kPropMixToMono=0", "kPropOutputDestination=8" }));
    // Monitor level, mute and S/PDIF mirroring are missing from this list because they are kept in
    // the settings, not in the session.
    EXPECT_EQ (written (t16CR), lines ({ "kPropName=CR", "kPropIOType=6", "kPropSynchOut=0", "kPropSynchOut2=1",
                                         "kPropStereo=1", "kPropMixInSource=0", "kPropMixToMono=0" }));

    // Reading: mute and pad are dropped, the monitor settings refused, and an old headphone source 1 becomes 2.
    settings().SetCRMonitorLevel (-30.0);
    juce::XmlElement element ("mixer_object");
    element.setAttribute ("type", "kOutput");
    element.setAttribute ("version", 1);
    CMxBase::AddXmlProperty (element, kPropIOType, "6");
    // Hardware index 4 lies in the range 2 to 5, where source 1 is read as 2.
    CMxBase::AddXmlProperty (element, kPropSynchOut, "4");
    CMxBase::AddXmlProperty (element, kPropMute, "1");
    CMxBase::AddXmlProperty (element, kPropPad, "1");
    CMxBase::AddXmlProperty (element, kPropMixInSource, "1");
    CMxBase::AddXmlProperty (element, kPropCRMonitorLevel, "-5");
    CMxBase::AddXmlProperty (element, kPropCRToSPDIF, "1");

    auto* loaded = new CMxOutput();
    ASSERT_EQ (mixer.AddChild (loaded), kMxSuccess);
    ASSERT_EQ (SessionLoads::element (*loaded, element, true), kMxSuccess);
    EXPECT_EQ (loaded->GetIntValue (kPropMixInSource), 2);
    // The element asked for mute, pad, -5 dB and mirroring. Loading a session must not overwrite
    // these settings, so all of them still have their earlier values.
    EXPECT_FALSE (settings().GetCRMonitorMute());
    EXPECT_FALSE (settings().GetIOPad (32768, true, loaded->GetRelativeIndex()));
    EXPECT_FLOAT_EQ ((float) settings().GetCRMonitorLevel(), -30.0f);
    EXPECT_FALSE (settings().GetCRToSPDIF());

    // Outside hardware indexes 2 to 5 the source stays as written.
    element.getChildByAttribute ("id", "kPropSynchOut")->deleteAllTextElements();
    // The old text has to be removed first, as adding text appends to it: "4" followed by "24"
    // would read as 424.
    element.getChildByAttribute ("id", "kPropSynchOut")->addTextElement ("24");
    ASSERT_EQ (SessionLoads::element (*loaded, element, false), kMxSuccess);
    EXPECT_EQ (loaded->GetIntValue (kPropMixInSource), 1);
}

TEST_F (CMxOutputTest, DefaultSessionsGiveEachModelItsOutputs)
{
    settings().SetCRMonitorLevel (-10.0);
    settings().SetCRToSPDIF (true);

    const struct
    {
        // A model without outputs has -1 as its monitor index, and its pass ends after the count.
        int mixerType, outputs, monitor;
    } models[] = { { 0, 21, talvernCR }, { 1, 23, t16CR }, { 3, 0, -1 } };

    for (const auto& model : models)
    {
        root().RemoveAllChildren();
        units.clear();
        // Loaded offline, so that the stored settings are sent in one go when the mixer comes
        // online further down.
        auto& mixer = loadTemplate (model.mixerType, 32768, false);
        ASSERT_EQ (mixer.NumChildrenOfType (kOutput), model.outputs) << model.mixerType;

        if (model.monitor < 0)
            continue;

        auto& monitor = output (mixer, model.monitor);
        EXPECT_EQ (monitor.GetIntValue (kPropIOType), 6);
        EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropCRMonitorLevel), -10.0f);
        // -10 dB is four half-decibel steps above -12, which sits at 0.5, so the position is 28 /
        // 48.
        EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropCRMonitorLevelTapered), 0.5f + 4.0f / 48.0f);

        // Coming online, the unit hears the stored monitor settings.
        EXPECT_EQ (mixer.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
        const auto calls = takeCalls();
        // (96 - 10) * 2 = 172 on parameter 1. The other two are the mirroring switch stored above
        // and source 0, the main mix.
        EXPECT_TRUE (calls.contains (deviceParam (1, 172))) << model.mixerType;
        EXPECT_TRUE (calls.contains (deviceParam (30, 1))) << model.mixerType;
        EXPECT_TRUE (calls.contains (deviceParam (4, 0))) << model.mixerType;

        // The session of the mixer reads back unchanged.
        const auto tree = MixerServer::SaveToSessionXml();
        const auto before = tree->toString();
        // The tree is emptied before loading, so the second save can only contain what the XML
        // brought back. The monitor and mixer references from this pass may not be used after
        // this.
        root().RemoveAllChildren();
        ASSERT_EQ (SessionLoads::tree (&root(), tree.get(), true), kMxSuccess);
        EXPECT_EQ (MixerServer::SaveToSessionXml()->toString(), before) << model.mixerType;
    }
}

TEST_F (CMxOutputTest, MonitorMetersFollowTheUnit)
{
    auto& monitor = output (loadTemplate (0), talvernCR);
    const auto hold = CMxMeter::GetHoldTimeMs (2);

    // The output is stepped directly with a time, the clip states, the hold times and the two
    // levels, so no poll or status word is involved.
    monitor.UpdateMeters (1000, true, false, hold, hold, 0.0f, -30.0f);
    EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropMeterLevel), 0.0f);
    EXPECT_FLOAT_EQ (monitor.GetFloatValue (kPropMeterLevel2), -30.0f);
    EXPECT_TRUE (monitor.GetBoolValue (kPropMeterClip));
    EXPECT_FALSE (monitor.GetBoolValue (kPropMeterClip2));

    // Clearing the first clip releases it at the next step, within its hold time.
    EXPECT_EQ (monitor.SetBoolValue (kPropClearClip, true, 0), kMxSuccess);
    // Only 16 ms have passed, so without the clear the clip would still be held. The new step
    // reports no clip, which is why it does not light up again at once.
    monitor.UpdateMeters (1016, false, false, hold, hold, -40.0f, -40.0f);
    EXPECT_FALSE (monitor.GetBoolValue (kPropMeterClip));
}
