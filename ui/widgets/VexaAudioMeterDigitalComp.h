#pragma once

#include "ui/widgets/VexaAudioMeterDigitalCompBase.h"

/** The segment meter of every strip: 24 x 200, 46 segments (34 of one colour, 12 of another) on the Simple
    scale, with a dB scale beside the column when asked for. */
class VexaAudioMeterDigitalComp : public VexaAudioMeterDigitalCompBase
{
public:
    VexaAudioMeterDigitalComp (const juce::String& name, bool showScale, float minimumDb, float maximumDb);
};
