/*
 * Draws a fader from two pictures and decides how a press moves it. The nested look-and-feel
 * places the cap, and getCapLineY uses the same arithmetic, so a scale beside the fader agrees
 * with what is drawn. hitTest chooses between dragging and jumping before the press arrives, and
 * the pressed flag holds that choice until release.
 */
#include "ui/strip/KorvalaFader.h"

#include "ui/widgets/Filmstrip.h"

KorvalaFader::KorvalaFaderLookAndFeel::KorvalaFaderLookAndFeel (const juce::Image& thumb, const juce::Image& track,
                                                                int x, int y)
    : thumbImage (thumb)
    , trackImage (track)
    , trackX (x)
    , trackY (y)
{
    setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
}

void KorvalaFader::KorvalaFaderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float,
                                                                        float, float, juce::Slider::SliderStyle,
                                                                        juce::Slider&)
{
    g.setOpacity (1.0f);
    g.drawImageAt (trackImage, trackX, trackY);
}

int KorvalaFader::KorvalaFaderLookAndFeel::getThumbTop (float sliderPos) const
{
    // For a cap 52 high at position 100 the top row is 100 - 26 + 2 = 76.
    return (int) sliderPos - thumbImage.getHeight() / 2 + 2;
}

// The half heights cancel out, which leaves the shift of 2 from getThumbTop: -24 + 26 for a cap 52
// high.
int KorvalaFader::KorvalaFaderLookAndFeel::getThumbLineOffset() const
{
    // The cap's line runs across the middle of its picture.
    return getThumbTop (0.0f) + thumbImage.getHeight() / 2;
}

void KorvalaFader::KorvalaFaderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int, int, int,
                                                                   float sliderPos, float, float,
                                                                   juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto y = getThumbTop (sliderPos);

    if (slider.isMouseOver (true))
    {
        g.setOpacity (1.0f);
        g.setColour (juce::Colours::black);
        // Fills the cap's shape with black first, so the cap drawn over it at 85% opacity comes
        // out darker.
        g.drawImageAt (thumbImage, x, y, true);
        g.setOpacity (0.85f);
    }
    else
    {
        g.setOpacity (1.0f);
    }

    g.drawImageAt (thumbImage, x, y);
}

int KorvalaFader::KorvalaFaderLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return thumbImage.getHeight() / 2;
}

//==============================================================================
KorvalaFader::KorvalaFader (const juce::String& name, const juce::Image* thumbImage, const juce::Image* trackImage,
                            int trackX, int trackY)
    : QXSlider (name)
{
    const auto thumb =
        thumbImage != nullptr ? *thumbImage : juce::Filmstrip::fromArtwork ("fader_cap.png", 28, 52)->getFrame (0);
    const auto track =
        trackImage != nullptr ? *trackImage : juce::Filmstrip::fromArtwork ("fader_track.png", 24, 200)->getFrame (0);

    faderLookAndFeel = std::make_unique<KorvalaFaderLookAndFeel> (thumb, track, trackX, trackY);
    setLookAndFeel (faderLookAndFeel.get());
    setRange (0.0, 1.0, 0.0);
    setSliderStyle (LinearVertical);
    setTextBoxStyle (NoTextBox, false, 80, 20);
    notifyOnMouseDown = true;
}

KorvalaFader::~KorvalaFader()
{
    // The slider must let go of the look-and-feel before the member that owns it is destroyed.
    setLookAndFeel (nullptr);
}

bool KorvalaFader::hitTest (int x, int y)
{
    // Skipped during a press, since the cap moves under the pointer and a new test could change
    // the snapping in mid-drag.
    if (! pressed)
    {
        const auto position = (float) getPositionOfValue (getValue());
        const auto radius = (float) faderLookAndFeel->getSliderThumbRadius (*this);
        const auto onThumb = (float) y >= position - radius && (float) y <= position + radius;

        // On the thumb a press drags it from where it is; elsewhere the thumb jumps to the pointer.
        setSliderSnapsToMousePosition (! onThumb);

        if (onThumb)
            return true;
    }

    return QXSlider::hitTest (x, y);
}

int KorvalaFader::getCapLineY (double value)
{
    return juce::roundToInt (getPositionOfValue (value)) + faderLookAndFeel->getThumbLineOffset();
}

void KorvalaFader::resized()
{
    // Makes a drag from the cap follow the pointer: a fader 200 high with a radius of 26 covers
    // its range in 148 pixels. The floor of 1 covers faders shorter than the cap.
    if (getHeight() > 0)
        setMouseDragSensitivity (juce::jmax (1, getHeight() - 2 * faderLookAndFeel->getSliderThumbRadius (*this)));

    QXSlider::resized();
}

void KorvalaFader::mouseDown (const juce::MouseEvent& e)
{
    // Set before the base class handles the press and cleared after it handles the release. A
    // pop-up press kept back by CopyMixMenuControl does not get here, so the flag stays false.
    pressed = true;
    QXSlider::mouseDown (e);
}

void KorvalaFader::mouseUp (const juce::MouseEvent& e)
{
    QXSlider::mouseUp (e);
    pressed = false;
}
