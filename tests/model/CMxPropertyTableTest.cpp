#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST (CMxPropertyTableTest, RowsCarryTheirIdsRangesAndFlags)
{
    for (int id = 0; id < kNumProperties; ++id)
        EXPECT_EQ (CMxPropertyInfoTable[id].id, id);

    struct Row
    {
        int id;
        int type;
        float minimum, maximum;
        int flags;
    };

    const Row rows[] = {
        { kPropType, kPTObjectType, 0, 8, kPFReadOnly },
        { kPropName, kPTString, 4, 0, 0 },
        { kPropIOType, kPTInt, 0, 100, kPFReadOnly | kPFPersistent },
        { kPropFaderLevel, kPTFloat, -144, 12, kPFPersistent },
        { kPropDeviceHwID, kPTInt64, 0, 18446744073709551616.0f, kPFPersistent },
        { kPropMixerState, kPTInt, 0, 65336, 0 },
        { kPropClockSourceListGetNames, kPTNameList, 0, 0, 0 },
        { kDeviceType, kPTInt, 0, 100, 0 },
        { kPropCommands, kPTString, 0, 0, 0 },
        { kPropStatus, kPTString, 0, 0, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (CMxPropertyTable::GetPropertyName (row.id));
        const auto* info = CMxPropertyTable::GetInfo (row.id);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->valueType, row.type);
        EXPECT_EQ (info->minimum, row.minimum);
        EXPECT_EQ (info->maximum, row.maximum);
        EXPECT_EQ (info->flags, row.flags);
    }

    EXPECT_EQ (CMxPropertyTable::GetInfo (-1), nullptr);
    EXPECT_EQ (CMxPropertyTable::GetInfo (kNumProperties), nullptr);
    EXPECT_EQ (CMxPropertyTable::GetValueType (kNumProperties), -1);
}

TEST (CMxPropertyTableTest, NameTablesLookUpExactlyAndAnswerEmptyOutsideTheTable)
{
    MixerServer::BuildNameTables();
    const auto& properties = MixerServer::GetPropertyNames();

    EXPECT_EQ (properties.Size(), kNumProperties);
    EXPECT_EQ (MixerServer::GetObjectTypeNames().Size(), kNumObjectTypes);
    EXPECT_EQ (MixerServer::GetPropertyTypeNames().Size(), kNumNamedPropertyTypes);

    struct Lookup
    {
        const char* name;
        int expected;
    };

    for (const auto& lookup :
         { Lookup { "kPropFaderLevel", 18 }, Lookup { "kpropfaderlevel", -1 }, Lookup { "kPropFaderLevelX", -1 },
           Lookup { "", -1 }, Lookup { "kDeviceType", 125 }, Lookup { "kPropStatus", 215 } })
        EXPECT_EQ (properties.GetNumber (lookup.name, -1), lookup.expected) << lookup.name;

    EXPECT_EQ (MixerServer::GetObjectTypeNames().GetNumber ("kMeter", -1), kMeter);
    EXPECT_EQ (MixerServer::GetPropertyTypeNames().GetNumber ("kPTInt64", -1), kPTInt64);

    EXPECT_EQ (MixerServer::GetPropertyName (215), "kPropStatus");
    EXPECT_EQ (MixerServer::GetPropertyName (216), "");
    EXPECT_EQ (MixerServer::GetPropertyName (-1), "");
    EXPECT_EQ (MixerServer::GetObjectTypeName (kAuxBus), "kAuxBus");
    EXPECT_EQ (MixerServer::GetObjectTypeName (8), "");
    EXPECT_EQ (MixerServer::GetPropertyTypeName (CMxPropertyTable::GetValueType (kPropSampleRateListGetNames)), "");

    // Rebuilding gives the same tables, not doubled ones.
    MixerServer::BuildNameTables();
    EXPECT_EQ (MixerServer::GetPropertyNames().Size(), kNumProperties);
    EXPECT_EQ (MixerServer::GetPropertyNames().GetNumber ("kPropType", -1), 0);
}

TEST (CMxPropertyTableTest, OnlyPlainValuesAreAcceptedFromOutside)
{
    for (const auto id : { (int) kPropFaderLevel, (int) kPropName, (int) kPropDeviceHwID, (int) kPropMute })
        EXPECT_TRUE (CMxPropertyTable::AcceptsValueFromOutside (id)) << id;

    for (const auto id :
         { (int) kPropCommands, (int) kPropEffect1, (int) kPropEffectInstance, (int) kPropCustomIntegratedPreamp,
           (int) kPropSampleRateListGetNames, (int) kPropBufferSizeListGetNames, -1, (int) kNumProperties })
        EXPECT_FALSE (CMxPropertyTable::AcceptsValueFromOutside (id)) << id;
}

// Who outside the program may set each of the 216 properties (by the names peers use), and why. Peers (port 4710,
// the pipes) set what the user could set in the window, its settings or the rack; documents carry the mix and the
// layout it is made for; what acts on the machine or names a file goes to peers alone, by the rules for other hosts;
// the rest no one outside sets.
TEST (CMxPropertyTableTest, EveryPropertySaysWhoOutsideMaySetItAndWhy)
{
    std::set<int> listed;

    const auto expect = [&listed] (CMxOutsideRule rule, const char* names)
    {
        EXPECT_NE (juce::String (CMxPropertyTable::DescribeOutsideRule (rule)), "");

        for (const auto& name : juce::StringArray::fromTokens (names, " ", ""))
        {
            SCOPED_TRACE (name);
            int id = 0;

            while (id < kNumProperties && name != CMxPropertyTable::GetNetworkName (id))
                ++id;

            ASSERT_LT (id, kNumProperties) << "no such property";
            EXPECT_TRUE (listed.insert (id).second) << "listed twice";
            EXPECT_EQ (CMxPropertyTable::GetOutsideRule (id), rule);

            const bool peers = rule == CMxOutsideRule::mix || rule == CMxOutsideRule::action
                               || rule == CMxOutsideRule::machine || rule == CMxOutsideRule::namesFile;
            const bool documents =
                rule == CMxOutsideRule::mix || rule == CMxOutsideRule::layout || rule == CMxOutsideRule::stored;
            EXPECT_EQ (CMxPropertyTable::PeersMaySet (id), peers);
            EXPECT_EQ (CMxPropertyTable::DocumentsMaySet (id), documents);

            // What the table marks read-only, and values that are no plain number or text, no one outside sets.
            const auto* info = CMxPropertyTable::GetInfo (id);

            if ((info->flags & kPFReadOnly) != 0 || ! CMxPropertyTable::AcceptsValueFromOutside (id)
                || info->valueType == kPTObjectID || info->valueType == kPTObjectType)
            {
                EXPECT_FALSE (peers);
            }
        }
    };

    // What the window, its settings or the rack offer: peers set it, and documents carry it as the mix.
    expect (CMxOutsideRule::mix,
            "Name Gain 48VEnable Pad MicImpedance LowCut PhaseInvert Mute Solo FaderLevel pan_0_position "
            "pan_1_position pan_2_position pan_3_position pan_4_position pan_5_position send_0_level send_1_level "
            "send_2_level send_3_level HP1Bypass HP2Bypass effect.0/Power effect.1/Power effect.2/Power "
            "effect.3/Power effect.4/Power ASIOSendPreInsert MixToMono MixInSource SampleRate SRCActive "
            "ClockSource OutputDestination EffectInputFaderLevel Stereo CRMonitorLevel ClipHold PeakHold "
            "PostFaderMetering CRToSPDIF MaxDelayComp Aux1SendPostFader Aux2SendPostFader FaderLevelTapered "
            "Aux1SendLevelTapered Aux2SendLevelTapered HP1SendLevelTapered HP2SendLevelTapered "
            "CRMonitorLevelTapered GainTapered DeviceName ControlsMode HP3PanPosition HP3SendLevelTapered "
            "HP3SendLevel HP3Bypass HP4PanPosition HP4SendLevelTapered HP4SendLevel HP4Bypass MixMerge "
            "MultiUnitOrder Aux1Bypass Aux2Bypass CustomIntegratedPreampPower PTMode EffectName Power "
            "NormalizedValue StepValue TOSLINKType DirectOutputMonitorMixEnable Tempo DelayCompGroup "
            "FirstMADIChannelBlockIndex Isolate");
    // Momentary actions of the window or the rack: peers only.
    expect (CMxOutsideRule::action, "SoloClear ClearPeak ClearPeak2 ClearClip ClearClip2 ClearTCATErrors");
    // Acts on the machine: peers, as far as other hosts may; documents never.
    expect (CMxOutsideRule::machine, "AppCommand Networking");
    // Names a file to load: peers, as far as other hosts may; documents never.
    expect (CMxOutsideRule::namesFile, "SessionFile Preset Snapshot PrimedSnapshot");
    // The layout a document is made for: documents only; the program sets it from the units.
    expect (CMxOutsideRule::layout, "IOType FWSynchIn SynchOut SynchOut2 DeviceHwID MixerTypeId");
    // Kept in sessions, offered by no control: documents only.
    expect (CMxOutsideRule::stored, "ConverterMode HiZImpedance");
    // Offered by no window or rack control: no one outside.
    expect (CMxOutsideRule::notOffered, "Limiter OutputsAttenuate MADITxSmux MADIRxSmux MADI56 V2Cue4Mode");
    // Reported by the units: no one outside.
    expect (CMxOutsideRule::unitReport,
            "HiZ MeterLevel MeterLevel2 MeterPeakLevel MeterPeakLevel2 MeterClip MeterClip2 ClockLocked "
            "DeviceOnline SelectedOnFrontPanel Temperature TCATErrorBusErrorMissedCallback MeterPeakLevelHP1L "
            "MeterPeakLevelHP1R MeterPeakLevelHP2L MeterPeakLevelHP2R MeterPeakLevelHP3L MeterPeakLevelHP3R "
            "MeterPeakLevelHP4L MeterPeakLevelHP4R MeterLevelHP1L MeterLevelHP1R MeterLevelHP2L MeterLevelHP2R "
            "MeterLevelHP3L MeterLevelHP3R MeterLevelHP4L MeterLevelHP4R MeterClipHP1L MeterClipHP1R "
            "MeterClipHP2L MeterClipHP2R MeterClipHP3L MeterClipHP3R MeterClipHP4L MeterClipHP4R "
            "MeterPeakLevelAux1L MeterPeakLevelAux1R MeterPeakLevelAux2L MeterPeakLevelAux2R MeterLevelAux1L "
            "MeterLevelAux1R MeterLevelAux2L MeterLevelAux2R MeterClipAux1L MeterClipAux1R MeterClipAux2L "
            "MeterClipAux2R PreampSelectedParam TotalDSPLoad TotalPGMLoad TotalMEMLoad");
    // What the program keeps for itself: no one outside.
    expect (CMxOutsideRule::kept,
            "Type AbsoluteIndex ParentRelativeIndex ObjectID ParentID BufferSize StereoPartnerObjectID SoloCount "
            "SampleRateListChanged ClockSourceListChanged DeviceListChanged MixerState BufferSizeListChanged "
            "SessionName DeviceIndex ClockMasterHwId PreampOutputLevelTapered PreampCleanOutputLevelTapered "
            "PreampInputPGAGain PreampInputMeterOffset PreampGainDisplay PreampOutputLevelDisplay "
            "PreampCleanOutputLevelDisplay CustomIntegratedPreampName CustomIntegratedPreampExists Dirty "
            "PreampInputKnobSteps Exists StringValue ExportedProperties Latency");
    // In-process values: no one outside, ever.
    expect (CMxOutsideRule::inProcess,
            "effect.0/Instance effect.1/Instance effect.2/Instance effect.3/Instance effect.4/Instance "
            "ClockSourceListGetNames SampleRateListGetNames BufferSizeListGetNames CustomIntegratedPreamp "
            "EffectInstance Commands");
    // Held by no object: no one.
    expect (CMxOutsideRule::unused,
            "TrimLevel effect.0/Exists effect.1/Exists effect.2/Exists effect.3/Exists effect.4/Exists "
            "effect.0/Name effect.1/Name effect.2/Name effect.3/Name effect.4/Name SystemTickSize Enable "
            "FWSynchIn2 16BitMode DeviceType PreampOutputLevel PreampCleanOutputLevel Status");

    EXPECT_EQ ((int) listed.size(), kNumProperties);
    EXPECT_EQ (CMxPropertyTable::GetOutsideRule (kNumProperties), CMxOutsideRule::unused);
    EXPECT_FALSE (CMxPropertyTable::PeersMaySet (-1));
    EXPECT_FALSE (CMxPropertyTable::DocumentsMaySet (kNumProperties));
}

TEST (CMxValueBufferTest, TextIsCutAtByte1023OnACharacterBoundary)
{
    // 1022 ASCII bytes and a two-byte character straddling the limit: the character goes as a whole.
    const auto longText = juce::String::repeatedString ("a", 1022) + juce::String::fromUTF8 ("\xc3\xa9") + "tail";
    CMxValueBuffer buffer;
    CMxValueBuffer::PutString (buffer.data(), longText);
    EXPECT_EQ (std::strlen (static_cast<const char*> (buffer.data())), 1022u);
    EXPECT_EQ (CMxValueBuffer::GetString (buffer.data()), juce::String::repeatedString ("a", 1022));

    // A buffer with no NUL at all reads as at most 1023 bytes, again without splitting a character.
    char unterminated[kMxValueBufferSize];
    std::memset (unterminated, 'b', sizeof (unterminated));
    unterminated[1021] = '\xe2';
    unterminated[1022] = '\x82';
    unterminated[1023] = '\xac';
    EXPECT_EQ (CMxValueBuffer::GetStringLength (unterminated), 1021u);

    CMxValueBuffer::PutString (buffer.data(), juce::String::fromUTF8 ("Kanal \xc3\xa9"));
    EXPECT_EQ (CMxValueBuffer::GetString (buffer.data()), juce::String::fromUTF8 ("Kanal \xc3\xa9"));
}
