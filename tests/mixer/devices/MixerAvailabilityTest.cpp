#include "tests/mixer/MixerTestFixture.h"

#include "mixer/devices/MixerAvailability.h"

namespace
{
constexpr int kInputs = kInput, kOutputs = kOutput;

class MixerAvailabilityTest : public MixerTest
{
protected:
    // Mixers of one type on session-only ids; the root at a rate, merged or not.
    std::vector<CMxMixer*> makeMixers (int type, int count, int rate, bool merged)
    {
        root().RemoveAllChildren();
        std::vector<CMxMixer*> mixers;

        for (int i = 0; i < count; ++i)
            mixers.push_back (&addMixer (0, type, false));

        EXPECT_EQ (root().SetIntValue (kPropSampleRate, rate, 0), kMxSuccess);
        EXPECT_EQ (root().GetBoolValue (kPropMixMerge), merged);
        return mixers;
    }

    static int count (CMxMixer* mixer, int direction, int ioType)
    {
        return MixerAvailability::GetMixerChannelCount (mixer, direction, ioType);
    }
};
} // namespace

TEST_F (MixerAvailabilityTest, ChannelCountsByTypeRateAndDirection)
{
    struct Case
    {
        int type, rate, direction, ioType, expected;
    };

    const Case cases[] = {
        { 0, 176400, kInputs, 3, 4 },   { 0, 176400, kInputs, 7, 0 },  { 0, 96000, kInputs, 3, 8 },
        { 0, 96000, kInputs, 7, 4 },    { 0, 96000, kInputs, 0, 8 },   { 0, 96000, kOutputs, 0, 0 },
        { 0, 96000, kOutputs, 2, 2 },   { 1, 192000, kInputs, 1, 12 }, { 1, 48000, kInputs, 1, 16 },
        { 1, 192000, kOutputs, 1, 16 }, { 1, 48000, kInputs, 7, 8 },   { 1, 48000, kInputs, 3, 0 },
        { 3, 48000, kOutputs, 8, 16 },  { 3, 48000, kInputs, 1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto mixers = makeMixers (c.type, 1, c.rate, false);
        EXPECT_EQ (count (mixers[0], c.direction, c.ioType), c.expected)
            << "type " << c.type << " rate " << c.rate << " direction " << c.direction << " io " << c.ioType;
    }

    EXPECT_EQ (count (nullptr, kInputs, 1), 0);
}

TEST_F (MixerAvailabilityTest, MergedUnitsShareAdatBetweenTheLastAndTheFirst)
{
    const auto merged = makeMixers (0, 2, 48000, true);
    const auto last = merged[0]->GetIntValue (kPropMultiUnitOrder) == 1 ? merged[0] : merged[1];
    const auto first = last == merged[0] ? merged[1] : merged[0];
    EXPECT_EQ (count (last, kInputs, 3), 8);
    EXPECT_EQ (count (first, kInputs, 3), 0);
    EXPECT_EQ (count (first, kOutputs, 3), 8);
    EXPECT_EQ (count (last, kOutputs, 3), 0);
}

TEST_F (MixerAvailabilityTest, AuxSendsDependOnRateAndMerge)
{
    struct Case
    {
        int type, rate, merge;
        bool first, second;
    };

    const Case cases[] = {
        { 0, 96000, 0, true, true },    { 0, 192000, 0, true, false }, { 0, 100000, 1, true, false },
        { 0, 100001, 1, false, false }, { 1, 192000, 1, true, false }, { 3, 48000, 0, false, false },
    };

    const auto mixers = makeMixers (0, 1, 44100, false);

    for (const auto& c : cases)
    {
        ASSERT_EQ (mixers[0]->SetIntValue (kPropMixerTypeId, c.type, 0), kMxSuccess);
        bool first = false, second = false;
        MixerAvailability::GetAuxAvailability (mixers[0], c.rate, c.merge, first, second);
        EXPECT_EQ (first, c.first) << c.type << " " << c.rate << " " << c.merge;
        EXPECT_EQ (second, c.second) << c.type << " " << c.rate << " " << c.merge;
    }

    // -1 takes the root's values.
    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    EXPECT_EQ (mixers[0]->SetIntValue (kPropMixerTypeId, 0, 0), kMxSuccess);
    bool first = false, second = true;
    MixerAvailability::GetAuxAvailability (mixers[0], -1, -1, first, second);
    EXPECT_TRUE (first);
    EXPECT_FALSE (second);
}
