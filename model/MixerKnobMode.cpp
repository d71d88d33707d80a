/*
 * Maps a controls mode to a drag mode and keeps it: 0 becomes 1, 1 becomes 2, 2 becomes 3.
 */
#include "model/MixerKnobMode.h"

namespace
{
int defaultKnobMode = MixerKnobMode::kAbsoluteCircular;
}

int MixerKnobMode::SetDefaultKnobMode (int controlsMode) noexcept
{
    defaultKnobMode = controlsMode == 2 ? kLinear : controlsMode == 1 ? kRelativeCircular : kAbsoluteCircular;
    return defaultKnobMode;
}

int MixerKnobMode::GetDefaultKnobMode() noexcept
{
    return defaultKnobMode;
}
