/*
 * Checks the pure functions that turn input settings into the codes, words and gains sent to a
 * unit, and the knob steps shared with the gain. The functions take all they need as arguments, so
 * the tests need no mixer and run in any order. The tables concentrate on the edges where a result
 * changes.
 */
#include "mixer/objects/CMxInputEncoding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CMxInputEncoding;

TEST (CMxInputEncodingTest, PreampGainCodes)
{
    struct Case
    {
        float gain;
        bool custom;
        uint32_t code;
    };

    // From 10 dB up the stock code is the rounded gain less 9: 10.4 gives 1, 10.5 rounds to 11 and
    // gives 2, 65 gives 56. 52 and 54 share the codes of 51 and 53, and lower gains stay at 1. A
    // custom preamp reaches code 0 at 5 dB.
    const Case cases[] = {
        { 0.0f, false, 1 },   { 5.0f, false, 1 },   { 10.0f, false, 1 },  { 10.4f, false, 1 },
        { 10.5f, false, 2 },  { 11.0f, false, 2 },  { 51.0f, false, 42 }, { 52.0f, false, 42 },
        { 53.0f, false, 44 }, { 54.0f, false, 44 }, { 65.0f, false, 56 }, { 5.0f, true, 0 },
        { 5.4f, true, 0 },    { 6.0f, true, 1 },    { 10.0f, true, 1 },   { 53.0f, true, 44 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PreampGainCode (c.gain, c.custom), c.code) << c.gain << (c.custom ? " custom" : "");
}

TEST (CMxInputEncodingTest, ImpedanceCodes)
{
    // Values 0 to 4 are choices from a list; larger ones are impedances sorted into ranges, so 449
    // still gives 7 and 450 gives 3. Negative values fall back to the first choice.
    const std::pair<int32_t, int32_t> mic[] = { { 0, 15 },   { 1, 7 },    { 2, 3 },    { 3, 1 },    { 4, 0 },
                                                { 5, 15 },   { 224, 15 }, { 225, 7 },  { 300, 7 },  { 449, 7 },
                                                { 450, 3 },  { 1499, 3 }, { 1500, 1 }, { 5799, 1 }, { 5800, 0 },
                                                { 9200, 0 }, { -5, 15 } };

    for (const auto& [value, code] : mic)
    {
        EXPECT_EQ (MicImpedanceCode (0, value), code) << value;
        EXPECT_EQ (MicImpedanceCode (2, value), code) << value;
    }

    // -1 means that there is no code for this combination, so nothing can be sent.
    EXPECT_EQ (MicImpedanceCode (1, 9200), -1);
    EXPECT_EQ (MicImpedanceCode (3, 9200), -1);

    EXPECT_EQ (HiZImpedanceCode (2, 0), 1);
    EXPECT_EQ (HiZImpedanceCode (2, 10000000), 2);
    EXPECT_EQ (HiZImpedanceCode (2, 5), 254) << "below every impedance of the table";
    EXPECT_EQ (HiZImpedanceCode (2, 11092), 254) << "the last entry";
    EXPECT_EQ (HiZImpedanceCode (0, 10000000), -1);
}

// The low byte holds the slot and the next one the destination; bit 16 is the third argument and
// bit 17 the fourth. Slot 3 to output 10 with both off is 0x0A03, and -1 fills its byte with FF.
TEST (CMxInputEncodingTest, DirectOutputWords)
{
    EXPECT_EQ (DirectOutputWord (255, -1, true, false), 0x1FFFFu);
    EXPECT_EQ (DirectOutputWord (0, 6, true, true), 0x30600u);
    EXPECT_EQ (DirectOutputWord (3, 10, false, false), 0x0A03u);
}

TEST (CMxInputEncodingTest, GainKnobSteps)
{
    // Up to 51 dB a step is 1 dB, so 51 is step 41. Above that a step covers 2 dB: 53 and 54 share
    // step 42.
    const std::pair<float, int> fortyEight[] = { { -144.0f, 0 }, { 5.0f, 0 },   { 10.0f, 0 },  { 51.0f, 41 },
                                                 { 52.0f, 41 },  { 53.0f, 42 }, { 54.0f, 42 }, { 65.0f, 48 } };

    for (const auto& [gain, step] : fortyEight)
    {
        EXPECT_EQ (GainToPosition (gain, 48).first, step) << gain;
        EXPECT_EQ (GainToPosition (gain, 48).second, (float) step / 48.0f) << gain;
    }

    EXPECT_EQ (PositionToGain (42.0f / 48.0f, 48).second, 53.0f);
    EXPECT_EQ (GainToPosition (63.0f, 54).first, 53);
    EXPECT_EQ (GainToPosition (64.0f, 54).first, 53);
    EXPECT_EQ (GainToPosition (65.0f, 54).first, 54);
    // Positions outside 0 to 1 are limited to the ends of the knob.
    EXPECT_EQ (PositionToGain (-1.0f, 48).second, 10.0f);
    EXPECT_EQ (PositionToGain (2.0f, 48).second, 65.0f);

    // Every step of both knobs survives the way to a gain and back, as the unit's knob steps must.
    for (const int steps : { 48, 54 })
    {
        for (int step = 0; step <= steps; ++step)
        {
            const auto [back, gain] = PositionToGain ((float) step / (float) steps, steps);
            EXPECT_EQ (back, step);
            EXPECT_EQ (GainToPosition (gain, steps).first, step) << steps << " steps, gain " << gain;
            EXPECT_EQ (KnobStep (GainToPosition (gain, steps).second, steps), step);
        }
    }
}

TEST (CMxInputEncodingTest, PanLawAndLinearGains)
{
    EXPECT_EQ (PanGains (-1.0f), std::make_pair (1.0f, 0.0f));
    // The squares of both gains add up to 1 at the centre, which keeps the power constant.
    EXPECT_FLOAT_EQ (PanGains (0.0f).first, std::sqrt (0.5f));
    EXPECT_FLOAT_EQ (PanGains (0.0f).second, std::sqrt (0.5f));
    // The cosine of a rounded quarter turn is not exactly zero, hence the tolerance.
    EXPECT_NEAR (PanGains (1.0f).first, 0.0f, 1e-7f);
    EXPECT_EQ (PanGains (1.0f).second, 1.0f);

    EXPECT_EQ (LinearGain (-144.0f), 0.0f);
    EXPECT_EQ (LinearGain (-200.0f), 0.0f);
    EXPECT_EQ (LinearGain (0.0f), 1.0f);
    EXPECT_NEAR (LinearGain (-6.0206f), 0.5f, 1e-5f);
    // 0.0001 would be -80 dB, but so small a gain already counts as silence.
    EXPECT_EQ (LinearToDecibels (0.0001f), -144.0f);
    EXPECT_EQ (LinearToDecibels (1.0f), 0.0f);
    EXPECT_EQ (KnobStep (0.5f, 48), 24);
    EXPECT_EQ (KnobStep (-0.1f, 48), 0);
    EXPECT_EQ (KnobStep (1.5f, 48), 48);
}
