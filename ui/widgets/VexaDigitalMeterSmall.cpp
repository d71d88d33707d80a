/*
 * Describes the 7 x 54 meter for buildImages, without a scale and with the base's linear warper
 * left in place. The 11 segments of 5 rows, overlapping by one, fill 45 rows from y 8, below the
 * clip indicator's 6 rows.
 */
#include "ui/widgets/VexaDigitalMeterSmall.h"

VexaDigitalMeterSmall::VexaDigitalMeterSmall (const juce::String& name, bool flag, float minimum, float maximum)
    : VexaAudioMeterDigitalCompBase (name, minimum, maximum)
{
    Composition c;
    c.cacheKey = flag ? 0x5050505050606051LL : 0x505050505060605bLL;
    c.width = 7;
    c.height = 54;
    c.clipOff = artwork ("small_meter_clip_off.png", 7, 6);
    c.clipOn = artwork ("small_meter_clip_on.png", 7, 6);
    c.unlit = artwork ("small_meter_segment_unlit.png", 7, 5);
    c.kinds = { { 7, artwork ("small_meter_segment_a.png", 7, 5) },
                { 4, artwork ("small_meter_segment_b.png", 7, 5) } };
    c.overlap = 1;
    c.zones = { 0.3f, 0.6f, 1.0f };
    c.meterX = 0;
    c.meterY = 8;
    buildImages (c);
}
