/*
 * Maps a level linearly within its section onto that section's sixth of the range.
 */
#include "ui/widgets/VexaAudioMeterLevelWarperSimple.h"

float VexaAudioMeterLevelWarperSimple::warp (float db) const
{
    static constexpr float breakpoints[] = { -60.0f, -38.0f, -20.0f, -15.0f, -10.0f, -5.0f, 0.0f };
    constexpr int segments = 6;

    // Negated so that NaN ends here too.
    if (! (db >= breakpoints[0]))
        return breakpoints[0];

    for (int i = 0; i < segments; ++i)
    {
        if (db < breakpoints[i + 1])
        {
            // At -29 dB, halfway through section 1, this is 1/6 + 1/12 = 0.25, shown as -45 for a
            // minimum of -60 and a range of 60.
            const auto proportion = (float) i / segments
                                    + (db - breakpoints[i]) * (1.0f / segments) / (breakpoints[i + 1] - breakpoints[i]);
            return minimum + proportion * range;
        }
    }

    return breakpoints[segments];
}
