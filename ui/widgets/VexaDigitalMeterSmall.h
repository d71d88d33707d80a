#pragma once

#include "ui/widgets/VexaAudioMeterDigitalCompBase.h"

/** The small segment meter of the master section: 7 x 54, 11 segments on a linear dB scale. The flag only
    chooses the image-cache key. */
class VexaDigitalMeterSmall : public VexaAudioMeterDigitalCompBase
{
public:
    VexaDigitalMeterSmall (const juce::String& name, bool flag, float minimumDb, float maximumDb);
};
