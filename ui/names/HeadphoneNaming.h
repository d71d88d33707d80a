#pragma once

#include "model/CMxTypes.h"

/** How a mixer type names its headphone outputs, which decides captions, artwork and block sizes alike: the T16
    unit has four cue outputs ("CUE 1" to "CUE 4"), the Talvern and Pellorin units two headphone outputs ("HP"),
    the MADI unit none. */
namespace HeadphoneNaming
{
/** True for the mixer type whose headphone outputs are the four cue outputs. */
constexpr bool usesCueNames (int mixerTypeId) noexcept
{
    return mixerTypeId == kMixerTypeT16;
}

/** True for the mixer types with the two headphone outputs named "HP". */
constexpr bool usesHeadphoneNames (int mixerTypeId) noexcept
{
    return mixerTypeId == kMixerTypeTalvern || mixerTypeId == kMixerTypePellorin;
}
} // namespace HeadphoneNaming
