/*
 * Feeds an image button from the frames cut out of a filmstrip. Each paint first calls
 * updateImages, which compares the current look with lookState and passes new images to the
 * framework only on a change.
 */
#include "ui/widgets/ImageStripButton.h"

namespace juce
{
ImageStripButton::ImageStripButton (const String& name)
    : ImageButton (name)
{
}

void ImageStripButton::setFilmstrip (Filmstrip::Ptr newFilmstrip)
{
    filmstrip = std::move (newFilmstrip);

    for (int i = 0; i < 4; ++i)
        frames[i] = filmstrip != nullptr ? filmstrip->getFrame (i) : Image();

    // No computed look is 0, so the update below cannot return early and the new frames are set.
    lookState = 0;
    updateImages (isOver() && ! isDown(), getToggleState());
}

uint8 ImageStripButton::computeLookState (bool isOn, bool isEnabled, bool isButtonDown) noexcept
{
    const uint8 base = ! isOn ? 1 : (isButtonDown ? 5 : 3);
    return (uint8) (base + (isEnabled ? 0 : 1));
}

void ImageStripButton::updateImages (bool, bool isButtonDown)
{
    const auto state = computeLookState (getToggleState(), isEnabled(), isButtonDown);

    // setImages asks for a repaint, and painting calls this method: without the early return each
    // paint would cause another.
    if (state == lookState)
        return;

    lookState = state;
    const auto pressed = state <= 2 ? frames[getClickingTogglesState() ? 1 : 3] : frames[state <= 4 ? 3 : 2];
    setFrameImages (frames[0], pressed, isEnabled() ? Colours::transparentBlack : Colours::black.withAlpha ((uint8) 96),
                    1.0f);
}

void ImageStripButton::setFrameImages (const Image& normal, const Image& pressed, Colour overlay, float opacity)
{
    setImages (false, false, true, normal, opacity, overlay, Image(), 0.78f * opacity, overlay, pressed, opacity,
               overlay);
}

void ImageStripButton::paintButton (Graphics& g, bool isMouseOver, bool isButtonDown)
{
    updateImages (isMouseOver, isButtonDown);
    ImageButton::paintButton (g, isMouseOver, isButtonDown);
}
} // namespace juce
