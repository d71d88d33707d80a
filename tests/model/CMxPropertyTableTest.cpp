#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <cstring>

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
