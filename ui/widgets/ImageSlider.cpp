/*
 * Draws the slider's value as a filmstrip frame and keeps the strip's frame size equal to the
 * slider's.
 */
#include "ui/widgets/ImageSlider.h"

namespace juce
{
ImageSlider::ImageSlider (const String& name)
    : QXSlider (name)
{
    setTextBoxStyle (NoTextBox, true, 0, 0);
}

// With 101 frames, a value halfway along the range gives frame 50. Without a filmstrip the count
// is 0 and the result is no usable index.
int ImageSlider::getFrameIndex (double value)
{
    const auto frames = filmstrip != nullptr ? filmstrip->getFrameCount() : 0;
    return roundToInt ((float) (frames - 1) * (float) valueToProportionOfLength (value));
}

void ImageSlider::paint (Graphics& g)
{
    if (filmstrip == nullptr)
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.6f);
    filmstrip->draw (g, getFrameIndex (getValue()), -1, -1, getWidth(), getHeight());
}

void ImageSlider::resized()
{
    if (filmstrip != nullptr)
        filmstrip->setFrameSize (getWidth(), getHeight());

    QXSlider::resized();
}
} // namespace juce
