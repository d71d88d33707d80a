/*
 * Chooses the pressed image from the button's look and its toggling mode, and sets the images
 * again only when the look changes.
 */
#include "ui/widgets/ImageStripBlinkingButton.h"

namespace juce
{
ImageStripBlinkingButton::ImageStripBlinkingButton (const String& name)
    : ImageStripButton (name)
{
}

void ImageStripBlinkingButton::updateImages (bool, bool isButtonDown)
{
    const auto state = computeLookState (getToggleState(), isEnabled(), isButtonDown);

    if (state == lookState)
        return;

    lookState = state;
    const auto toggles = getClickingTogglesState();
    // Looks 1 and 2 are off, 3 and 4 on, 5 and 6 on and held down.
    const auto pressed = state <= 2 ? frames[toggles ? 1 : 3] : state <= 4 ? frames[toggles ? 3 : 0] : frames[2];
    setFrameImages (frames[0], pressed, Colours::transparentBlack, isEnabled() ? 1.0f : 0.6f);
}
} // namespace juce
