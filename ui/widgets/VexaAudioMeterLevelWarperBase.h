#pragma once

/** Maps a level in dB to the dB value at which a meter shows it, so a scale can spread some ranges wider. */
class VexaAudioMeterLevelWarperBase
{
public:
    VexaAudioMeterLevelWarperBase (float minimumDb, float maximumDb, float rangeDb) noexcept
        : minimum (minimumDb)
        , maximum (maximumDb)
        , range (rangeDb)
    {
    }

    virtual ~VexaAudioMeterLevelWarperBase() = default;

    /** The dB value at which the meter shows a level. */
    virtual float warp (float db) const = 0;

protected:
    float minimum, maximum, range;
};
