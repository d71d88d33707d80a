/*
 * Swings a toggle button's picture to and fro through a filmstrip while the button is on. tick
 * steps currentFrame and turns at the ends, then updateImages passes the pictures to the base
 * button. The timer stops once the button is off and shows frame 0, so state changes call wake to
 * start it again.
 */
#include "ui/widgets/ImageAnimationButton.h"

namespace juce
{
ImageAnimationButton::ImageAnimationButton (const String& name)
    : ImageButton (name)
{
    startTimer (timerIntervalMs);
}

void ImageAnimationButton::setFilmstrip (Filmstrip::Ptr newFilmstrip)
{
    filmstrip = std::move (newFilmstrip);
    const auto count = filmstrip != nullptr ? filmstrip->getFrameCount() : 0;
    firstFrame = filmstrip != nullptr ? filmstrip->getFrame (0) : Image();
    lastFrame = filmstrip != nullptr ? filmstrip->getFrame (jmax (0, count - 1)) : Image();
    currentFrame = 0;
    // No frame has index -1, so the next updateImages sets the pictures even for frame 0.
    displayedFrame = -1;
    direction = 1;
    wake();
}

void ImageAnimationButton::wake()
{
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
}

void ImageAnimationButton::switchOn()
{
    // The swing starts at the last frame and runs back: with 5 frames it starts at 4 and the next
    // tick shows 3.
    currentFrame = filmstrip != nullptr ? jmax (0, filmstrip->getFrameCount() - 1) : 0;
    direction = -1;
    setToggleState (true, dontSendNotification);
    wake();
}

void ImageAnimationButton::switchOff()
{
    setToggleState (false, dontSendNotification);
    wake();
}

void ImageAnimationButton::clicked()
{
    if (getToggleState())
        switchOn();

    wake();
    ImageButton::clicked();
}

void ImageAnimationButton::paintButton (Graphics& g, bool highlighted, bool down)
{
    // A toggle state set directly on the base class bypasses switchOn and switchOff, but the paint
    // that follows restarts the timer here.
    if (getToggleState() || displayedFrame != 0)
        wake();

    ImageButton::paintButton (g, highlighted, down);
}

void ImageAnimationButton::tick()
{
    const auto count = filmstrip != nullptr ? filmstrip->getFrameCount() : 0;

    if (count < 2)
    {
        currentFrame = 0;
    }
    else
    {
        currentFrame += direction;

        // The end frames are not repeated: 4 frames run 0, 1, 2, 3, 2, 1, 0, 1. This needs at
        // least two frames, hence the check above.
        if (currentFrame >= count)
        {
            direction = -1;
            currentFrame = count - 2;
        }
        else if (currentFrame < 0)
        {
            direction = 1;
            currentFrame = 1;
        }
    }

    updateImages();

    // Off and at frame 0 there is nothing to step until the next change.
    if (! getToggleState() && displayedFrame == 0)
        stopTimer();
}

void ImageAnimationButton::updateImages()
{
    if (filmstrip == nullptr)
        return;

    const auto count = filmstrip->getFrameCount();

    // While off, the step made by tick is discarded, so frame 0 returns at once.
    if (! getToggleState())
        currentFrame = 0;

    // getFrame builds a new image at each call, so an unchanged frame is skipped.
    if (currentFrame == displayedFrame)
        return;

    displayedFrame = currentFrame;
    const auto frame = filmstrip->getFrame (currentFrame);
    const auto held = isDown();
    Image normal = firstFrame, pressed = lastFrame;

    // The base shows the pressed picture while toggled on, so the moving frame goes there; a held
    // button shows the last frame.
    if (getToggleState())
    {
        if (! held)
            pressed = frame;
    }
    else
    {
        normal = frame;

        if (held)
            currentFrame = jmax (0, count - 1);
    }

    // With no hover picture the base uses the normal one at mouseOverOpacity.
    setImages (false, false, true, normal, 1.0f, Colours::transparentBlack, Image(), mouseOverOpacity,
               Colours::transparentBlack, pressed, 1.0f, Colours::transparentBlack);
}
} // namespace juce
