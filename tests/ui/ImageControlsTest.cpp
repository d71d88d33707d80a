/*
 * Drives the slider, knob and strip-button widgets by calling their key, mouse, wheel and tick
 * handlers directly, then compares the resulting values, frame numbers and pixels. Synthetic mouse
 * events carry both the current and the press position, so a drag is a mouseDown, some mouseDrag
 * calls and a mouseUp sharing one press point. Strips with one plain colour per frame let a single
 * pixel tell which frame is shown. The default knob mode outlives a single knob, so the test that
 * changes it sets it back to 0.
 */
#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"

#include "ui/widgets/ImageAnimationButton.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/widgets/ImageStripBlinkingButton.h"
#include "ui/widgets/ImageStripButton.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** Counts the value notifications a slider sends, with the value at each. */
struct ValueLog : Slider::Listener
{
    void sliderValueChanged (Slider* slider) override { values.push_back (slider->getValue()); }
    std::vector<double> values;
};

const ModifierKeys shift (ModifierKeys::shiftModifier);
} // namespace

TEST (QXSliderTest, KeysStepFinelyAndCoarsely)
{
    struct Case
    {
        int key;
        ModifierKeys modifiers;
        double expected;
    };

    // Over a range of 1 the fine step is 1/256 and the coarse step 1/32. Arrows step finely and
    // page keys coarsely, and Shift swaps the two: Down with Shift expects 0.5 - 1/32, Page Up
    // with Shift 0.5 + 1/256. Home goes to the maximum and End to the minimum.
    const Case cases[] = {
        { KeyPress::upKey, {}, 0.5 + 1.0 / 256 },
        { KeyPress::rightKey, {}, 0.5 + 1.0 / 256 },
        { KeyPress::downKey, shift, 0.5 - 1.0 / 32 },
        { KeyPress::leftKey, {}, 0.5 - 1.0 / 256 },
        { KeyPress::pageUpKey, {}, 0.5 + 1.0 / 32 },
        { KeyPress::pageUpKey, shift, 0.5 + 1.0 / 256 },
        { KeyPress::pageDownKey, {}, 0.5 - 1.0 / 32 },
        { KeyPress::homeKey, {}, 1.0 },
        { KeyPress::endKey, {}, 0.0 },
    };

    for (const auto& c : cases)
    {
        QXSlider slider;
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, dontSendNotification);
        ValueLog log;
        slider.addListener (&log);
        EXPECT_TRUE (slider.keyPressed (KeyPress (c.key, c.modifiers, 0)));
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected) << c.key;
        // No message loop runs between the key and this check, so a notification posted for later
        // would not be counted.
        EXPECT_EQ (log.values.size(), 1u) << "the key sends its change at once";
        // The log is declared after the slider and so destroyed before it; unregistering keeps the
        // slider from holding a dangling listener.
        slider.removeListener (&log);
    }

    QXSlider slider;
    EXPECT_FALSE (slider.keyPressed (KeyPress ('a'))) << "other keys are left to others";
}

TEST (QXSliderTest, HandSetStepsLastUntilTheRangeChanges)
{
    QXSlider slider;
    slider.setRange (0.0, 2.0);
    EXPECT_DOUBLE_EQ (slider.getFineStep(), 2.0 / 256);
    EXPECT_DOUBLE_EQ (slider.getCoarseStep(), 2.0 / 32);

    // These steps differ from the defaults of 2/256 and 2/32, so the checks can tell a hand-set
    // step from a derived one.
    testAccess<juce::QXSlider> (slider).setSteps (0.1, 0.5);
    EXPECT_DOUBLE_EQ (slider.getFineStep(), 0.1);
    EXPECT_DOUBLE_EQ (slider.getCoarseStep(), 0.5);

    slider.setFineStep (0.0);
    EXPECT_DOUBLE_EQ (slider.getFineStep(), 2.0 / 256) << "a zero step means the default";

    slider.setRange (0.0, 4.0);
    EXPECT_DOUBLE_EQ (slider.getCoarseStep(), 4.0 / 32) << "a new range drops a hand-set step";
    slider.setCoarseStep (1.0);
    // The new range has a length of 2, so the coarse step becomes 2/32 = 0.0625 and the 1.0 set
    // just before is gone. Both ways of setting a range must reset the steps.
    slider.setNormalisableRange ({ -1.0, 1.0 });
    EXPECT_DOUBLE_EQ (slider.getCoarseStep(), 2.0 / 32);
}

TEST (QXSliderTest, ShiftDragIsHalfSpeedAndPressCanNotify)
{
    QXSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setSliderStyle (Slider::LinearVertical);
    slider.setTextBoxStyle (Slider::NoTextBox, true, 0, 0);
    slider.setSize (20, 200);
    slider.setMouseDragSensitivity (100);
    slider.setValue (0.5, dontSendNotification);
    ValueLog log;
    slider.addListener (&log);

    // 20 right and 30 up over twice the 100-pixel sensitivity.
    const Point<float> press (10.0f, 100.0f);
    slider.mouseDown (mouseEventOn (slider, press, press, shift));
    // The pointer goes from (10, 100) to (30, 70). Right and up add together, so the value rises
    // by (20 + 30) / 200 = 0.25, from 0.5 to 0.75.
    slider.mouseDrag (mouseEventOn (slider, { 30.0f, 70.0f }, press, shift, true));
    EXPECT_NEAR (slider.getValue(), 0.75, 1e-9);
    slider.mouseUp (mouseEventOn (slider, { 30.0f, 70.0f }, press, shift, true));
    EXPECT_TRUE (log.values.size() >= 1u);

    log.values.clear();
    slider.notifyOnMouseDown = true;
    // The first drag left the slider at 0.75, and the log was cleared, so its first entry must
    // come from this press.
    slider.mouseDown (mouseEventOn (slider, press, press, shift));
    ASSERT_FALSE (log.values.empty());
    EXPECT_DOUBLE_EQ (log.values.front(), 0.75) << "the press tells the unchanged value first";
    slider.mouseUp (mouseEventOn (slider, press, press, shift));
    slider.removeListener (&log);
}

// A listener may delete the slider when a drag starts or ends (closing its window, say): the listeners after it and
// the slider's own callbacks are not called on what is gone.
TEST (QXSliderTest, AListenerThatDeletesTheSliderAtADragEndsTheNotification)
{
    // The using declarations make the two notification calls public here, so the test can trigger
    // them without a real drag.
    struct ExposedSlider : QXSlider
    {
        using QXSlider::sendDragEnd;
        using QXSlider::sendDragStart;
    };

    // Whichever listener is called first deletes the slider; the other must then not be called.
    struct Deleter : juce::Slider::Listener
    {
        // Points to the test's own unique_ptr rather than to the slider, so both listeners see it
        // turn null once either has deleted the slider.
        std::unique_ptr<ExposedSlider>* owner = nullptr;
        int* callsAfterDeletion = nullptr;

        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override { deleteOrCount(); }
        void sliderDragEnded (juce::Slider*) override { deleteOrCount(); }

        void deleteOrCount()
        {
            if (*owner == nullptr)
                ++*callsAfterDeletion;
            else
                owner->reset();
        }
    };

    for (const auto start : { true, false })
    {
        auto slider = std::make_unique<ExposedSlider>();
        int callsAfterDeletion = 0, callbacks = 0;
        Deleter first, second;
        first.owner = second.owner = &slider;
        first.callsAfterDeletion = second.callsAfterDeletion = &callsAfterDeletion;
        slider->addListener (&first);
        slider->addListener (&second);
        // The counter lives in the test, outside the slider, so it can still be read after the
        // slider and its callbacks are destroyed.
        slider->onDragStart = slider->onDragEnd = [&callbacks] { ++callbacks; };

        if (start)
            slider->sendDragStart();
        else
            slider->sendDragEnd();

        EXPECT_EQ (slider, nullptr);
        EXPECT_EQ (callsAfterDeletion, 0) << (start ? "start" : "end");
        EXPECT_EQ (callbacks, 0) << (start ? "start" : "end");
    }
}

TEST (QXSliderTest, WheelMovesAtHalfSpeedAndShiftTurnsSidewaysIntoUpDown)
{
    // Each call uses a fresh slider at 0.5 and returns how far the wheel moved it, so the results
    // can be compared without one movement adding to another.
    const auto wheelDelta = [] (float deltaX, float deltaY, ModifierKeys modifiers)
    {
        QXSlider slider;
        slider.setRange (0.0, 1.0);
        slider.setSliderStyle (Slider::LinearVertical);
        slider.setSize (20, 200);
        slider.setValue (0.5, dontSendNotification);
        MouseWheelDetails wheel {};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        const Point<float> at (10.0f, 100.0f);
        slider.mouseWheelMove (mouseEventOn (slider, at, at, modifiers), wheel);
        return slider.getValue() - 0.5;
    };

    const auto full = wheelDelta (0.0f, 0.1f, {});
    EXPECT_GT (full, 0.0);
    EXPECT_NEAR (wheelDelta (0.0f, 0.2f, {}), 2.0 * full, 1e-9) << "linear in the movement";
    // A sideways 0.2 with Shift must move the slider as far as an upward 0.2 without it, which is
    // twice the reference movement of 0.1.
    EXPECT_NEAR (wheelDelta (0.2f, 0.0f, shift), 2.0 * full, 1e-9) << "sideways with Shift counts as up, halved";
    EXPECT_NEAR (wheelDelta (0.0f, 0.2f, shift), 0.0, 1e-9) << "with Shift the vertical part is dropped";
}

TEST (ImageKnobTest, DefaultModeMapsControlsModesAndExistingKnobsKeepTheirs)
{
    ImageKnob::setDefaultKnobMode (0);
    ImageKnob before;

    // Control modes 0, 1 and 2 map to knob modes 1, 2 and 3; a value outside them, such as 7,
    // falls back to 1.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 7, 1 } };

    for (const auto& [controlsMode, knobMode] : cases)
    {
        EXPECT_EQ (ImageKnob::setDefaultKnobMode (controlsMode), knobMode);
        ImageKnob made;
        EXPECT_EQ (testAccess (made).getKnobMode(), knobMode);
    }

    ImageKnob::setDefaultKnobMode (2);
    // This knob was made while the default was 0, so it keeps absoluteCircular although the
    // default has changed several times since.
    EXPECT_EQ (testAccess (before).getKnobMode(), ImageKnob::absoluteCircular);
    // The default applies to knobs made later, including those of other tests, so it is put back.
    ImageKnob::setDefaultKnobMode (0);
}

namespace
{
/** A 60 x 60 knob over 0..1, turning from 7 to 5 o'clock, in a mode. */
std::unique_ptr<ImageKnob> knobInMode (int mode, double value = 0.5)
{
    auto knob = std::make_unique<ImageKnob>();
    testAccess (*knob).setKnobMode (mode);
    knob->setRange (0.0, 1.0);
    knob->setRotaryParameters (MathConstants<float>::pi * 1.25f, MathConstants<float>::pi * 2.75f, true);
    knob->setSize (60, 60);
    knob->setValue (value, dontSendNotification);
    return knob;
}

/** A point at a clock angle (radians, 0 at 12 o'clock, clockwise) and a radius from the centre of a 60 x 60 knob. */
Point<float> atAngle (double angle, float radius = 20.0f)
{
    // Screen y grows downwards, hence the minus before the cosine. With the default radius, pi / 2
    // gives (50, 30), which is 3 o'clock.
    return { 30.0f + radius * (float) std::sin (angle), 30.0f - radius * (float) std::cos (angle) };
}
} // namespace

TEST (ImageKnobTest, LinearModeTurnsByDistanceRightOrUp)
{
    struct Case
    {
        Point<float> to;
        ModifierKeys modifiers;
        double expected;
    };

    // The knob starts at 0.5 and the full range takes 200 pixels, so 10 pixels add 0.05, or 0.025
    // with Shift. The last case moves 200 pixels left, which would give -0.5 and stops at 0.
    const Case cases[] = {
        { { 40.0f, 30.0f }, {}, 0.55 },     // 10 right over 200 pixels
        { { 30.0f, 20.0f }, {}, 0.55 },     // up counts as right
        { { 40.0f, 30.0f }, shift, 0.525 }, // half with Shift
        { { -170.0f, 30.0f }, {}, 0.0 },    // clamped
    };

    for (const auto& c : cases)
    {
        auto knob = knobInMode (ImageKnob::linear);
        pressDragRelease (*knob, { 30.0f, 30.0f }, { c.to }, c.modifiers);
        EXPECT_NEAR (knob->getValue(), c.expected, 1e-9) << c.to.toString();
    }

    auto knob = knobInMode (ImageKnob::linear, 0.25);
    pressDragRelease (*knob, { 30.0f, 30.0f }, { { 130.0f, 30.0f } });
    EXPECT_NEAR (knob->getValue(), 0.75, 1e-9) << "100 pixels right is half the range";
}

TEST (ImageKnobTest, RelativeModeTurnsByThePointersTurnAbsoluteModeJumps)
{
    constexpr auto pi = MathConstants<double>::pi;
    const auto range = 1.5 * pi;

    auto relative = knobInMode (ImageKnob::relativeCircular);
    relative->mouseDown (mouseEventOn (*relative, atAngle (pi / 2), atAngle (pi / 2)));
    EXPECT_DOUBLE_EQ (relative->getValue(), 0.5) << "a press anywhere does not move it";
    relative->mouseDrag (mouseEventOn (*relative, atAngle (pi / 2 + pi / 4), atAngle (pi / 2), {}, true));
    // The pointer turned by pi / 4 of a 1.5 pi travel, one sixth, so the value goes from 0.5 to
    // about 0.667 wherever the press was.
    EXPECT_NEAR (relative->getValue(), 0.5 + (pi / 4) / range, 1e-4);
    relative->mouseUp (mouseEventOn (*relative, atAngle (pi / 2 + pi / 4), atAngle (pi / 2), {}, true));

    auto absolute = knobInMode (ImageKnob::absoluteCircular);
    absolute->mouseDown (mouseEventOn (*absolute, atAngle (pi / 2), atAngle (pi / 2)));
    // The travel starts at 1.25 pi, beyond the pointer's pi / 2, so a full turn is added first:
    // (2.5 pi - 1.25 pi) / 1.5 pi is about 0.833.
    EXPECT_NEAR (absolute->getValue(), (pi / 2 + 2 * pi - 1.25 * pi) / range, 1e-4) << "jumps to the pointed angle";

    // Near the centre nothing changes; across the gap at the bottom the knob stays at its end.
    const auto before = absolute->getValue();
    absolute->mouseDrag (mouseEventOn (*absolute, { 31.0f, 31.0f }, atAngle (pi / 2), {}, true));
    EXPECT_DOUBLE_EQ (absolute->getValue(), before);
    // The gap runs from 0.75 pi (about 2.36) to 1.25 pi (about 3.93). These drags enter it from
    // the end side and cross the bottom to 3.6, which lies nearer the start; the value must still
    // hold at 1.0, so the nearest end alone cannot decide it.
    absolute->mouseDrag (mouseEventOn (*absolute, atAngle (2.6), atAngle (pi / 2), {}, true));
    absolute->mouseDrag (mouseEventOn (*absolute, atAngle (pi), atAngle (pi / 2), {}, true));
    absolute->mouseDrag (mouseEventOn (*absolute, atAngle (3.6), atAngle (pi / 2), {}, true));
    EXPECT_DOUBLE_EQ (absolute->getValue(), 1.0) << "dragging past the end does not jump to the start";
    absolute->mouseUp (mouseEventOn (*absolute, atAngle (3.6), atAngle (pi / 2), {}, true));
}

TEST (ImageSliderTest, FrameFollowsTheValuesProportion)
{
    ImageSlider slider;
    slider.setRange (0.0, 1.0);
    slider.filmstrip = new Filmstrip();
    slider.filmstrip->setImage (Image (Image::ARGB, 10, 1280, true), true, 128);
    slider.filmstrip->setFrameSize (10, 10);

    // The proportion is scaled by the last frame index, 127, and rounded to the nearest: 0.5 gives
    // 63.5 and so frame 64, 0.25 gives 31.75 and so frame 32.
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 1.0, 127 }, { 0.5, 64 }, { 0.25, 32 } };

    for (const auto& [value, frame] : cases)
        EXPECT_EQ (slider.getFrameIndex (value), frame) << value;

    // The knob shows its frame centred, faded while disabled.
    const ColourStrip art (20, 20, { Colours::red, Colours::green, Colours::blue });
    ImageKnob knob;
    knob.setRange (0.0, 1.0);
    knob.filmstrip = art.strip;
    knob.setSize (30, 30);
    EXPECT_EQ (testAccess (*art.strip).getFrameWidth(), 30) << "the strip takes the knob's size";
    // Sizing the knob has just set the frames to 30, so this must come afterwards. A 20-pixel
    // frame in a 30-pixel knob leaves a 5-pixel margin, which is why the pixel at (2, 2) is
    // transparent.
    art.strip->setFrameSize (20, 20);
    knob.setValue (0.5, dontSendNotification);
    EXPECT_EQ (snapshotOf (knob, "image_knob").getPixelAt (15, 15), Colours::green);
    EXPECT_EQ (snapshotOf (knob, "image_knob").getPixelAt (2, 2).getAlpha(), 0) << "centred, unscaled";
    knob.setEnabled (false);
    EXPECT_NEAR (snapshotOf (knob, "image_knob_disabled").getPixelAt (15, 15).getAlpha(), 153, 2);
}

namespace
{
const Colour frameColours[] = { Colours::red, Colours::green, Colours::blue, Colours::yellow };

// Finds which frame an image shows by its centre pixel, and gives -1 when no colour matches
// exactly, as with a faded or darkened frame.
int frameOf (const Image& image)
{
    const auto pixel = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);

    for (int i = 0; i < 4; ++i)
        if (pixel == frameColours[i])
            return i;

    return -1;
}
} // namespace

TEST (ImageStripButtonTest, LookFollowsToggleEnabledAndPress)
{
    const ColourStrip art (20, 10, { frameColours[0], frameColours[1], frameColours[2], frameColours[3] });

    struct Case
    {
        bool on, enabled, down, toggles;
        int pressedFrame, blinkingPressedFrame;
    };

    // A press gives frame 2 whatever else is set. Otherwise a button that is on shows 3, and one
    // that is off shows 1 if clicks toggle it and 3 if not. The two kinds differ in one row: on,
    // enabled, not pressed and not toggling, where the blinking button shows frame 0.
    const Case cases[] = {
        { false, true, false, true, 1, 1 }, { false, true, false, false, 3, 3 }, { false, false, false, true, 1, 1 },
        { true, true, false, true, 3, 3 },  { true, true, false, false, 3, 0 },  { true, false, false, true, 3, 3 },
        { true, true, true, true, 2, 2 },   { true, false, true, false, 2, 2 },
    };

    for (const auto& c : cases)
    {
        ImageStripButton plain;
        ImageStripBlinkingButton blinking;

        for (auto* button : { static_cast<ImageStripButton*> (&plain), static_cast<ImageStripButton*> (&blinking) })
        {
            button->setClickingTogglesState (c.toggles);
            button->setToggleState (c.on, dontSendNotification);
            button->setEnabled (c.enabled);
            button->setFilmstrip (art.strip);
            // The second argument says whether the button is pressed, so no mouse event is needed.
            // It runs after the states and the strip are set because the images are chosen from
            // them.
            button->updateImages (false, c.down);
            EXPECT_EQ (frameOf (button->getNormalImage()), 0);
            EXPECT_EQ (frameOf (button->getDownImage()), button == &plain ? c.pressedFrame : c.blinkingPressedFrame)
                << c.on << c.enabled << c.down << c.toggles << (button == &plain ? " plain" : " blinking");
        }
    }

    // Disabled, the plain button is darkened and the blinking one faded.
    ImageStripButton plain;
    ImageStripBlinkingButton blinking;

    for (auto* button : { static_cast<ImageStripButton*> (&plain), static_cast<ImageStripButton*> (&blinking) })
    {
        button->setFilmstrip (art.strip);
        button->setSize (20, 10);
        const auto lit = snapshotOf (*button, "image_strip_button").getPixelAt (10, 5);
        button->setEnabled (false);
        const auto dim = snapshotOf (*button, "image_strip_button_disabled").getPixelAt (10, 5);
        EXPECT_EQ (lit, Colours::red);
        EXPECT_LT (dim.getAlpha(), 255) << "disabled images are drawn faded";
        // One comparison covers both kinds: red must drop below 200 on the plain button and must
        // not on the blinking one. Fading lowers alpha and leaves the red value close to 255, so
        // it is not mistaken for darkening.
        EXPECT_EQ (dim.getRed() < 200, button == &plain) << "only the plain button is darkened";
    }
}

TEST (ImageAnimationButtonTest, PlaysBackAndForthWhileOnAndRestsOnFrameZeroWhenOff)
{
    const ColourStrip art (8, 8, { Colours::red, Colours::green, Colours::blue, Colours::yellow });
    ImageAnimationButton button;
    button.setFilmstrip (art.strip);

    // A tick while the button is off must not advance the animation.
    button.tick();
    EXPECT_EQ (testAccess (button).getDisplayedFrame(), 0);

    button.switchOn();
    EXPECT_TRUE (button.getToggleState());
    std::vector<int> shown;

    for (int i = 0; i < 8; ++i)
    {
        button.tick();
        shown.push_back (testAccess (button).getDisplayedFrame());
    }

    // The frames run down to 0, up to 3 and down again, with each end shown for one tick. The
    // eighth tick leaves frame 1, the green one that the next check looks for.
    EXPECT_EQ (shown, (std::vector<int> { 2, 1, 0, 1, 2, 3, 2, 1 }));
    EXPECT_EQ (button.getDownImage().getPixelAt (4, 4), Colours::green) << "the current frame shows while on";

    button.switchOff();
    button.tick();
    EXPECT_EQ (testAccess (button).getDisplayedFrame(), 0);
    EXPECT_EQ (button.getNormalImage().getPixelAt (4, 4), Colours::red);

    // A strip of one frame has nothing to animate.
    const ColourStrip still (8, 8, { Colours::red });
    button.setFilmstrip (still.strip);
    button.switchOn();

    // Several ticks are needed because a wrong step in either direction would leave the single
    // valid index, 0.
    for (int i = 0; i < 3; ++i)
    {
        button.tick();
        EXPECT_EQ (testAccess (button).getDisplayedFrame(), 0);
    }
}
