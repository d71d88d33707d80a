#include "tests/mixer/MixerTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"

namespace
{
class IdentifyLEDSequencerTest : public MixerTest
{
protected:
    IdentifyLEDSequencer& sequencer() { return MixerServer::GetIdentifySequencer(); }

    // Ticks every 20 ms until the sequence ends; answers the LED modes sent with the tick time of each.
    std::vector<std::pair<uint32_t, juce::String>> runTicks (int maxTicks = 200)
    {
        std::vector<std::pair<uint32_t, juce::String>> sent;

        for (int i = 0; i < maxTicks && sequencer().IsRunning(); ++i)
        {
            milliseconds += 20;
            root().UpdateTree (&root(), 0);

            for (const auto& call : takeCalls())
                sent.emplace_back (milliseconds, call);
        }

        return sent;
    }
};
} // namespace

TEST_F (IdentifyLEDSequencerTest, SequenceSendsItsModesInOrderAndEndsOnZero)
{
    const auto start = milliseconds;
    sequencer().Start (32768);
    const auto sent = runTicks();

    const char* const modes[] = { "3", "1", "2", "1", "3", "1", "2", "1", "0" };
    ASSERT_EQ (sent.size(), 9u);

    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ (sent[i].second, "SetDeviceParam(32768, 29, " + juce::String (modes[i]) + ")") << i;

    // Each step lasts at least its time and less than one tick more.
    const uint32_t stepTimes[] = { 250, 125, 250, 125, 250, 125, 250, 1 };

    for (size_t i = 1; i < sent.size(); ++i)
    {
        const auto gap = sent[i].first - sent[i - 1].first;
        EXPECT_GT (gap, stepTimes[i - 1]) << i;
        EXPECT_LE (gap, stepTimes[i - 1] + 20) << i;
    }

    EXPECT_EQ (sent.front().first, start + 20) << "the first mode goes on the first tick after the start";
    EXPECT_FALSE (sequencer().IsRunning());
    EXPECT_EQ (testAccess (sequencer()).GetUnit(), 0u);
}

TEST_F (IdentifyLEDSequencerTest, OnlyRealUnitsBlinkAndASetModeStopsTheSequence)
{
    for (const uint64_t id : { 0ull, 5ull, 32767ull })
    {
        sequencer().Start (id);
        EXPECT_FALSE (sequencer().IsRunning()) << id;
    }

    sequencer().Start (32768);
    milliseconds += 20;
    sequencer().Step();
    sequencer().SetLEDMode (32768, 2);
    EXPECT_FALSE (sequencer().IsRunning());

    milliseconds += 1000;
    sequencer().Step();
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceParam(32768, 29, 3)", "SetDeviceParam(32768, 29, 2)" }));
}

TEST_F (IdentifyLEDSequencerTest, WithoutADriverTheSequenceStillRunsToItsEnd)
{
    sequencer().SetDriver (nullptr);
    sequencer().Start (32768);
    runTicks();
    EXPECT_FALSE (sequencer().IsRunning());
    EXPECT_TRUE (takeCalls().isEmpty());
}
