#pragma once

#include <cstdint>
#include <utility>

/** The encodings in which an input's settings travel to its unit, and the knob and pan conversions behind them.
    Pure functions, so each can be checked against the unit's tables on its own.
*/
namespace CMxInputEncoding
{
/** The gains of a level: 10^(dB/20), and 0 at -144 dB or below. */
float LinearGain (float decibels) noexcept;

/** A level in dB from a linear value: 20 log10(x), and -144 when x is 0.0001 or less. */
float LinearToDecibels (float linear) noexcept;

/** The left and right gains of a pan position -1..1: cos and sin of (pan + 1) x pi / 4. */
std::pair<float, float> PanGains (float pan) noexcept;

/** Rounds half up: the integer part of x + 0.5. */
int32_t HalfUp (float x) noexcept;

/** A 0..1 value as a knob step of a knob with the given number of steps: half-up(steps x value clamped to 0..1). */
int32_t KnobStep (float value, int steps) noexcept;

/** The preamp gain code (channel parameter 6) of a gain in dB. With an active custom preamp gains up to 5 dB
    give 0; otherwise everything up to 10 dB gives 1. */
uint32_t PreampGainCode (float gain, bool customPreampActive) noexcept;

/** The code of a mic impedance (a selector code 0 to 4, or ohms) on mixer types 0 and 2; -1 (nothing to send) on
    other mixer types. */
int32_t MicImpedanceCode (int mixerTypeId, int32_t value) noexcept;

/** The code of a Hi-Z impedance in ohms on mixer type 2; -1 (nothing to send) on other mixer types. */
int32_t HiZImpedanceCode (int mixerTypeId, int32_t value) noexcept;

/** The direct-output word (channel parameter 19): the slot (255 none), the low byte of the destination (-1 none),
    the monitor-mix flag and the flag of the left member of a stereo pair. */
uint32_t DirectOutputWord (int slot, int32_t destination, bool monitorMixEnabled, bool stereoLeft) noexcept;

/** The preamp gain knob: a gain in dB as (step, position) over a knob of 48 or 54 steps. Gains below 10 dB give
    step 0; with 48 steps 10 to 51 dB move in 1 dB steps and 53 to 65 dB in 2 dB steps. */
std::pair<int, float> GainToPosition (float gain, int steps) noexcept;

/** The inverse of GainToPosition: a knob position 0..1 as (step, gain in dB). */
std::pair<int, float> PositionToGain (float position, int steps) noexcept;
} // namespace CMxInputEncoding
