/*
 * Turns an input's settings into the integer codes its unit takes and converts between decibels,
 * linear gains, pan positions and knob steps. Nothing here keeps mutable state, so the functions
 * can be called in any order. Gains and knob values are rounded by adding a half and truncating,
 * then mapped by ranges; impedances go through a selector list, thresholds or a table scan, and -1
 * tells the caller to send nothing.
 */
#include "mixer/objects/CMxInputEncoding.h"

#include "model/CMxTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979;

// The Hi-Z impedances in ohms the unit can select, in the order of its codes, followed by two end markers.
constexpr int32_t hiZImpedanceTable[130] = {
    10000000,   1803279,   909091, 643275, 196078, 180033, 163934, 152566, // 0
    135148,     127327,    119058, 112946, 80650,  77798,  74631,  72182,  // 8
    99010,      94746,     90090,  86546,  66225,  64290,  62112,  60406,  // 16
    57474,      56010,     54350,  53040,  44644,  43756,  42736,  41922,  // 24
    47275,      46281,     45141,  44234,  38237,  37584,  36829,  36222,  // 32
    35147,      34594,     33954,  33438,  29894,  29493,  29026,  28648,  // 40
    32100,      31638,     31102,  30668,  27661,  27317,  26916,  26591,  // 48
    26007,      25703,     25347,  25059,  23014,  22776,  22496,  22269,  // 56
    22051,      21832,     21576,  21366,  19861,  19684,  19475,  19304,  // 64
    18994,      18831,     18640,  18483,  17347,  17211,  17051,  16920,  // 72
    18067,      17920,     17747,  17605,  16570,  16446,  16300,  16180,  // 80
    15962,      15847,     15711,  15600,  14782,  14684,  14567,  14471,  // 88
    15060,      14958,     14836,  14737,  14005,  13917,  13812,  13726,  // 96
    13568,      13485,     13387,  13306,  12706,  12633,  12547,  12476,  // 104
    13089,      13011,     12920,  12844,  12285,  12217,  12136,  12069,  // 112
    11947,      11883,     11806,  11743,  11274,  11216,  11148,  11092,  // 120
    2147483647, 2147483647
};
} // namespace

namespace CMxInputEncoding
{
float LinearGain (float decibels) noexcept
{
    return decibels <= -144.0f ? 0.0f : (float) std::pow (10.0, (double) decibels / 20.0);
}

// Everything at or below 0.0001 (-80 dB) drops to -144, so LinearGain is not undone there: -100 dB
// becomes 0.00001 and reads back as -144.
float LinearToDecibels (float linear) noexcept
{
    return linear <= 0.0001f ? -144.0f : 20.0f * std::log10 (linear);
}

// The squares of the two gains add up to 1, so the power stays level across the pan; the centre
// gives 0.707 on each side.
std::pair<float, float> PanGains (float pan) noexcept
{
    const auto angle = ((double) pan + 1.0) * 0.5 * pi * 0.5;
    return { (float) std::cos (angle), (float) std::sin (angle) };
}

int32_t HalfUp (float x) noexcept
{
    return (int32_t) (x + 0.5f);
}

int32_t KnobStep (float value, int steps) noexcept
{
    return HalfUp ((float) steps * std::clamp (value, 0.0f, 1.0f));
}

uint32_t PreampGainCode (float gain, bool customPreampActive) noexcept
{
    const auto e = HalfUp (gain);

    if (e <= 10)
        return customPreampActive && e <= 5 ? 0u : 1u;

    if (e <= 51)
        return (uint32_t) (e - 9);

    // The integer halving drops the odd dB: 52 gives 42 like 51, 53 and 54 give 44, and 65 gives
    // 56.
    return (uint32_t) (42 + 2 * ((e - 51) / 2));
}

int32_t MicImpedanceCode (int mixerTypeId, int32_t value) noexcept
{
    if (mixerTypeId != kMixerTypeTalvern && mixerTypeId != kMixerTypePellorin)
        return -1;

    // 0 to 4 are the selector positions themselves; larger values are ohms.
    constexpr int32_t selectorCodes[] = { 15, 7, 3, 1, 0 };

    if (value >= 0 && value <= 4)
        return selectorCodes[value];

    if (value < 225)
        return 15;

    if (value < 450)
        return 7;

    if (value < 1500)
        return 3;

    if (value < 5800)
        return 1;

    return 0;
}

int32_t HiZImpedanceCode (int mixerTypeId, int32_t value) noexcept
{
    if (mixerTypeId != kMixerTypePellorin)
        return -1;

    if (value == 0)
        return 1;

    // Stops at the first entry not above the value. The table does not fall throughout (72182 is
    // followed by 99010), so a binary search would find other entries. For 73000 the scan stops at
    // 15, and 818 < 26010 gives 30.
    int i = 0;

    while (i < 128 && hiZImpedanceTable[i] > value)
        ++i;

    if (i >= 127)
        return 254;

    // The unit's own rounding between neighbouring entries, kept exactly as the unit expects it.
    return (int64_t) value - hiZImpedanceTable[i] < (int64_t) hiZImpedanceTable[i + 1] - value ? 2 * i : 2 * i + 2;
}

uint32_t DirectOutputWord (int slot, int32_t destination, bool monitorMixEnabled, bool stereoLeft) noexcept
{
    // The masks turn a destination of -1 into 255. Slot 3 to destination 2 with both flags gives
    // 0x30203.
    auto word = ((uint32_t) slot & 0xFFu) | (((uint32_t) destination & 0xFFu) << 8);

    if (monitorMixEnabled)
        word |= 1u << 16;

    if (stereoLeft)
        word |= 1u << 17;

    return word;
}

std::pair<int, float> GainToPosition (float gain, int steps) noexcept
{
    if (steps <= 0)
        return { 0, 0.0f };

    auto s = (int) ((gain - 9.0f) + 0.5f);
    s = std::max (s, 1);

    int step;

    // 65.5 dB and more pin to the top step.
    if (s >= 57)
    {
        step = steps;
    }
    else
    {
        // Above the last 1 dB step the knob moves in 2 dB steps.
        const int last = steps == 54 ? 54 : 42;
        // 53 dB over 48 steps: s is 44, so the step is 41 + 2 / 2 = 42.
        step = s <= last ? s - 1 : last - 1 + (s - last) / 2;
    }

    return { step, (float) step / (float) steps };
}

std::pair<int, float> PositionToGain (float position, int steps) noexcept
{
    auto s = (int) ((float) steps * std::max (position, 0.0f) + 0.5f);
    s = std::min (s, steps);

    // Counts knob steps from 0, hence one less than in GainToPosition. Step 42 of 48 gives v = 44,
    // which is 53 dB.
    const int last = steps == 54 ? 53 : 41;
    const int v = s <= last ? s + 1 : last + 2 * (s - last) + 1;
    return { s, (float) v + 9.0f };
}
} // namespace CMxInputEncoding
