#pragma once

#include "ui/widgets/Filmstrip.h"

namespace juce
{
/** An image button that plays its filmstrip back and forth while it is on and shows frame 0 while it is off.
    The animation steps on a timer (50 ms, see timerIntervalMs), which rests while the button is off and shows
    frame 0, and runs again at the next change; a strip of fewer than two frames stays still. */
class ImageAnimationButton : public ImageButton, private Timer
{
public:
    /** Starts the timer at timerIntervalMs. */
    explicit ImageAnimationButton (const String& name = {});

    /** Takes the artwork and starts the animation from frame 0. */
    void setFilmstrip (Filmstrip::Ptr newFilmstrip);

    /** Turns the button on (the animation starts at the last frame, running down) or off, without a change
        notification; the next tick shows it. */
    void switchOn();
    void switchOff();

    /** Steps the animation once, as the timer does; the timer rests once the button is off and shows frame 0. */
    void tick();

    /** The timer's interval; an owner that changes it restarts the timer itself. */
    int timerIntervalMs = 50;

    /** The opacity of the image while the mouse is over the button. */
    float mouseOverOpacity = 1.0f;

    /** Restarts the timer at timerIntervalMs. */
    void restartTimer() { startTimer (timerIntervalMs); }

protected:
    void clicked() override;

    /** Paints the button; a toggle state set from elsewhere, which repaints it, wakes the animation here. */
    void paintButton (Graphics& g, bool highlighted, bool down) override;

private:
    void timerCallback() override { tick(); }
    void updateImages();
    void wake();

    Filmstrip::Ptr filmstrip;
    Image firstFrame, lastFrame;
    int currentFrame = 0;
    int displayedFrame = -1;
    int direction = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageAnimationButton)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The frame shown now; -1 before the first tick. */
    int getDisplayedFrame() const noexcept { return displayedFrame; }
};
} // namespace juce
