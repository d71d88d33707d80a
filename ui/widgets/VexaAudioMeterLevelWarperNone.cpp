/*
 * Returns each level unchanged, without clamping it to the meter's range.
 */
#include "ui/widgets/VexaAudioMeterLevelWarperNone.h"

float VexaAudioMeterLevelWarperNone::warp (float db) const
{
    return db;
}
