/*
 * Shows the level as a frame of a needle strip with a clip light on top. The base class stores the
 * values and calls redraw, which compares the frame and light last asked for with the current ones
 * and skips repaints that would look the same.
 */
#include "ui/widgets/VexaAudioMeterAnalogComp.h"

#include "ui/widgets/VexaAudioMeterLevelWarperSimple.h"

namespace
{
juce::Image clipLight (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillEllipse (0.0f, 0.0f, 6.0f, 6.0f);
    return image;
}
} // namespace

VexaAudioMeterAnalogComp::VexaAudioMeterAnalogComp (const juce::String& name, float minimum, float maximum)
    : VexaAudioMeterCompBase (name, minimum, maximum)
    , needle (juce::Filmstrip::fromArtwork ("needle_meter.png", 141, 70))
    , clipOffImage (clipLight (juce::Colour (85, 85, 85)))
    , clipOnImage (clipLight (juce::Colour (240, 0, 0)))
{
    setLevelWarper (std::make_unique<VexaAudioMeterLevelWarperSimple> (minimumDb, maximumDb, rangeDb));
    setSize (141, 70);
}

int VexaAudioMeterAnalogComp::getNeedleFrame() const noexcept
{
    if (! isEnabled())
        return 0;

    // Half way up gives 65 x 0.5 = 32.5, cut to frame 32. The lower limit of 1 keeps an enabled
    // meter off the disabled frame.
    return juce::jlimit (1, lastFrame, (int) ((float) lastFrame * getLevelPosition()));
}

void VexaAudioMeterAnalogComp::redraw()
{
    if (const auto frame = getNeedleFrame(); frame != shownFrame || getClip() != shownClip)
    {
        shownFrame = frame;
        shownClip = getClip();
        repaintOwn (getLocalBounds());
    }
}

void VexaAudioMeterAnalogComp::paintMeter (juce::Graphics& g)
{
    needle->draw (g, getNeedleFrame(), 0, 0, 141, 70);

    if (isEnabled())
    {
        g.setOpacity (1.0f);
        g.drawImageAt (getClip() ? clipOnImage : clipOffImage, getWidth() - 21, 16);
    }
}
