/*
 * Fills a composition for a 24 x 200 meter, gives the base the piecewise warper and has
 * buildImages compose the pictures. With the scale off, the marks stay empty and their colour
 * transparent; the two cache keys keep the backgrounds with and without a scale apart.
 */
#include "ui/widgets/VexaAudioMeterDigitalComp.h"

#include "ui/widgets/VexaAudioMeterLevelWarperSimple.h"

VexaAudioMeterDigitalComp::VexaAudioMeterDigitalComp (const juce::String& name, bool showScale, float minimum,
                                                      float maximum)
    : VexaAudioMeterDigitalCompBase (name, minimum, maximum)
{
    setLevelWarper (std::make_unique<VexaAudioMeterLevelWarperSimple> (minimumDb, maximumDb, rangeDb));

    Composition c;
    c.cacheKey = showScale ? 0x5050505050505051LL : 0x505050505050505bLL;
    c.width = 24;
    c.height = 200;
    c.clipOff = artwork ("meter_clip_off.png", 14, 13);
    c.clipOn = artwork ("meter_clip_on.png", 14, 13);
    c.unlit = artwork ("meter_segment_unlit.png", 11, 5);
    c.kinds = { { 34, artwork ("meter_segment_a.png", 11, 5) }, { 12, artwork ("meter_segment_b.png", 11, 5) } };
    c.overlap = 1;
    c.zones = { 0.3f, 0.6f, 1.0f };
    c.clipX = 0;
    c.clipY = 0;
    c.meterX = 3;
    c.meterY = 15;

    if (showScale)
    {
        // Label, then the segment it stands beside: 60 at segment 0 lands at y 15 + 180 - 4 = 191,
        // so its 9 rows end at the meter's lower edge.
        c.scale = { { 60, 0 },  { 46, 4 },  { 36, 8 }, { 27, 11 }, { 21, 14 }, { 18, 17 },
                    { 15, 22 }, { 12, 26 }, { 9, 31 }, { 6, 35 },  { 3, 40 },  { 0, 45 } };
        c.scaleColour = juce::Colour (0xffbbbbbb);
        c.scaleFontHeight = 9.0f;
        c.labelX = 14;
        c.labelYOffset = 15;
        c.labelWidth = 16;
    }

    buildImages (c);
}
