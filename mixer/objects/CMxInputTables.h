#pragma once

#include "model/CMxTypes.h"

/** The property ids of an input's repeated controls, in the order of their mixes, shared by the input's source
    files. Internal to the input.
*/
namespace CMxInputTables
{
/** The headphone (cue) mixes 1 to 4. */
constexpr int hpPanIds[4] = { kPropHP1PanPosition, kPropHP2PanPosition, kPropHP3PanPosition, kPropHP4PanPosition };
constexpr int hpSendIds[4] = { kPropHP1SendLevel, kPropHP2SendLevel, kPropHP3SendLevel, kPropHP4SendLevel };
constexpr int hpPositionIds[4] = { kPropHP1SendLevelTapered, kPropHP2SendLevelTapered, kPropHP3SendLevelTapered,
                                   kPropHP4SendLevelTapered };
constexpr int hpBypassIds[4] = { kPropHP1Bypass, kPropHP2Bypass, kPropHP3Bypass, kPropHP4Bypass };

/** The mixer bus of each headphone mix. */
constexpr int hpBuses[4] = { 1, 2, 5, 6 };

/** The aux mixes 1 and 2 and their buses. */
constexpr int auxPanIds[2] = { kPropAux1PanPosition, kPropAux2PanPosition };
constexpr int auxSendIds[2] = { kPropAux1SendLevel, kPropAux2SendLevel };
constexpr int auxPositionIds[2] = { kPropAux1SendLevelTapered, kPropAux2SendLevelTapered };
constexpr int auxBypassIds[2] = { kPropAux1Bypass, kPropAux2Bypass };
constexpr int auxPostFaderIds[2] = { kPropAux1SendPostFader, kPropAux2SendPostFader };
constexpr int auxBuses[2] = { 3, 4 };

/** The part a property plays in an input's mixes: the input-mix column of the property table. */
enum class MixRole
{
    none,
    toggle,   ///< mute, solo, a bypass: stored and repeated, off by default
    pan,      ///< a send pan: stored and repeated, centred by default
    mainPan,  ///< a main pan, one side of a stereo pair
    level,    ///< a level in dB, its fader position kept with it
    position, ///< the fader position of a level, the level kept with it
};

constexpr MixRole mixRoles[kNumProperties] = {
#define CMX_PROPERTY(id, name, networkName, type, minimum, maximum, flags, inputMix, outside) MixRole::inputMix,
#include "model/CMxPropertyList.h"
#undef CMX_PROPERTY
};

/** The part of a property in an input's mixes; none for an id out of range. */
constexpr MixRole MixRoleOf (int propertyId) noexcept
{
    return propertyId >= 0 && propertyId < kNumProperties ? mixRoles[propertyId] : MixRole::none;
}

/** True for the I/O types whose inputs have a gain control: microphone, line and MADI. */
constexpr bool HasGainControl (int ioType) noexcept
{
    return ioType == kMicIOType || ioType == kLineIOType || ioType == kMadiIOType;
}

/** The index of an id in one of the tables above; -1 when it is not there. */
template <size_t size>
constexpr int IndexOf (const int (&ids)[size], int propertyId) noexcept
{
    for (size_t i = 0; i < size; ++i)
        if (ids[i] == propertyId)
            return (int) i;

    return -1;
}

/** The level a fader position stands for (the main fader's or a send's); any other id is returned as it is. */
constexpr int LevelOfPosition (int propertyId) noexcept
{
    if (propertyId == kPropFaderLevelTapered)
        return kPropFaderLevel;

    if (const auto aux = IndexOf (auxPositionIds, propertyId); aux >= 0)
        return auxSendIds[aux];

    if (const auto k = IndexOf (hpPositionIds, propertyId); k >= 0)
        return hpSendIds[k];

    return propertyId;
}

/** The fader position of a level (the main fader's or a send's); any other id is returned as it is. */
constexpr int PositionOfLevel (int propertyId) noexcept
{
    if (propertyId == kPropFaderLevel)
        return kPropFaderLevelTapered;

    if (const auto aux = IndexOf (auxSendIds, propertyId); aux >= 0)
        return auxPositionIds[aux];

    if (const auto k = IndexOf (hpSendIds, propertyId); k >= 0)
        return hpPositionIds[k];

    return propertyId;
}

/** The ids of one meter: its level, peak and clip on the input. */
struct MeterIds
{
    const char* name;
    int level, peak, clip;
};

/** The meters of an input in their order. */
constexpr MeterIds meterIds[14] = {
    { "Main A", kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip },
    { "Main B", kPropMeterLevel2, kPropMeterPeakLevel2, kPropMeterClip2 },
    { "Aux 1A", kPropMeterLevelAux1L, kPropMeterPeakLevelAux1L, kPropMeterClipAux1L },
    { "Aux 1B", kPropMeterLevelAux1R, kPropMeterPeakLevelAux1R, kPropMeterClipAux1R },
    { "Aux 2A", kPropMeterLevelAux2L, kPropMeterPeakLevelAux2L, kPropMeterClipAux2L },
    { "Aux 2B", kPropMeterLevelAux2R, kPropMeterPeakLevelAux2R, kPropMeterClipAux2R },
    { "Cue 1A", kPropMeterLevelHP1L, kPropMeterPeakLevelHP1L, kPropMeterClipHP1L },
    { "Cue 1B", kPropMeterLevelHP1R, kPropMeterPeakLevelHP1R, kPropMeterClipHP1R },
    { "Cue 2A", kPropMeterLevelHP2L, kPropMeterPeakLevelHP2L, kPropMeterClipHP2L },
    { "Cue 2B", kPropMeterLevelHP2R, kPropMeterPeakLevelHP2R, kPropMeterClipHP2R },
    { "Cue 3A", kPropMeterLevelHP3L, kPropMeterPeakLevelHP3L, kPropMeterClipHP3L },
    { "Cue 3B", kPropMeterLevelHP3R, kPropMeterPeakLevelHP3R, kPropMeterClipHP3R },
    { "Cue 4A", kPropMeterLevelHP4L, kPropMeterPeakLevelHP4L, kPropMeterClipHP4L },
    { "Cue 4B", kPropMeterLevelHP4R, kPropMeterPeakLevelHP4R, kPropMeterClipHP4R },
};

/** The first of the nine preamp values kPropPreampOutputLevelTapered to kPropPreampCleanOutputLevelDisplay. */
constexpr int firstPreampValueId = kPropPreampOutputLevelTapered;
constexpr int lastPreampValueId = kPropPreampCleanOutputLevelDisplay;

/** The pause the unit needs after its channel plug-in changed to or from the custom preamp. */
constexpr int customPreampPauseMs = 80;

/** A level that reads as over. */
constexpr float overThreshold = -0.0001325f;
} // namespace CMxInputTables
