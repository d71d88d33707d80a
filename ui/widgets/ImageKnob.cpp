/*
 * Runs the drags of the knob's three own modes and leaves presses in any other mode to the base
 * slider. A press records value, position and angle, then runs mouseDrag at once, so an absolute
 * knob turns to the pointer without waiting for a move. Each drag step leaves its unsnapped result
 * in lastDragValue, which setDraggedValue clamps, snaps and sets. A press refused because the knob
 * is disabled or its range is empty leaves dragging false, and the later drag and release then do
 * nothing.
 */
#include "ui/widgets/ImageKnob.h"

#include "model/MixerKnobMode.h"

namespace juce
{
ImageKnob::ImageKnob (const String& name)
    : ImageSlider (name)
    , knobMode (getDefaultKnobMode())
{
    setSliderStyle (Rotary);
    setMouseDragSensitivity (200);
}

int ImageKnob::setDefaultKnobMode (int controlsMode)
{
    return MixerKnobMode::SetDefaultKnobMode (controlsMode);
}

int ImageKnob::getDefaultKnobMode()
{
    return MixerKnobMode::GetDefaultKnobMode();
}

bool ImageKnob::usesOwnDrag() const noexcept
{
    return knobMode == absoluteCircular || knobMode == relativeCircular || knobMode == linear;
}

double ImageKnob::angleOf (Point<float> position) const
{
    // 12 o'clock is 0, clockwise positive, in 0..2 pi.
    const auto centre = getLocalBounds().toFloat().getCentre();
    auto angle = std::atan2 ((double) (position.x - centre.x), (double) (centre.y - position.y));

    while (angle < 0.0)
        angle += MathConstants<double>::twoPi;

    return angle;
}

double ImageKnob::valueAngle (double value)
{
    const auto rotary = getRotaryParameters();
    return rotary.startAngleRadians
           + (rotary.endAngleRadians - rotary.startAngleRadians) * valueToProportionOfLength (value);
}

void ImageKnob::mouseDown (const MouseEvent& e)
{
    if (! usesOwnDrag())
    {
        ImageSlider::mouseDown (e);
        return;
    }

    if (notifyOnMouseDown)
    {
        Component::BailOutChecker checker (this);
        sendChangeNotification();

        if (checker.shouldBailOut())
            return;
    }

    if (! isEnabled() || getMaximum() <= getMinimum())
        return;

    hideTextBox (false);
    valueAtPress = lastDragValue = getValue();
    pressPosition = e.position;
    lastAngle = valueAngle (valueAtPress);
    // Relative mode keeps the gap between pointer and knob: pressed at 90 degrees with the knob at
    // 360, the offset is -270, so a pointer at 100 gives 370.
    angleOffset = knobMode == relativeCircular ? angleOf (e.position) - lastAngle : 0.0;
    dragging = true;

    sendDragStart();
    mouseDrag (e);
}

void ImageKnob::mouseDrag (const MouseEvent& e)
{
    if (! usesOwnDrag())
    {
        ImageSlider::mouseDrag (e);
        return;
    }

    if (! dragging)
        return;

    if (knobMode == linear)
        dragLinear (e);
    else
        dragCircular (e);

    setDraggedValue (lastDragValue);
}

void ImageKnob::mouseUp (const MouseEvent& e)
{
    if (! usesOwnDrag())
    {
        ImageSlider::mouseUp (e);
        return;
    }

    if (! dragging)
        return;

    dragging = false;

    // setDraggedValue stays silent in this mode, so the change is announced here, before the drag
    // end.
    if (getChangeNotificationOnlyOnRelease() && getValue() != valueAtPress)
        sendChangeNotification();

    sendDragEnd();
}

void ImageKnob::dragCircular (const MouseEvent& e)
{
    constexpr auto pi = MathConstants<double>::pi;
    constexpr auto twoPi = MathConstants<double>::twoPi;
    const auto centre = getLocalBounds().toFloat().getCentre();

    // Near the centre the angle means nothing: the value stays.
    if (e.position.getDistanceSquaredFrom (centre) <= 25.0f)
        return;

    auto angle = angleOf (e.position) - angleOffset;

    if (e.mods.isShiftDown())
    {
        const auto pressAngle = angleOf (pressPosition) - angleOffset;
        auto d = (angle - pressAngle) * 0.5;

        // Corrects a turn across 12 o'clock: from 350 to 10 degrees the difference is -340, halved
        // -170, and adding 180 gives 10, half of the real 20.
        if (d > pi / 2.0)
            d -= pi;
        else if (d < -pi / 2.0)
            d += pi;

        angle = pressAngle + d;
    }

    const auto rotary = getRotaryParameters();
    const double start = rotary.startAngleRadians;
    const double end = rotary.endAngleRadians;

    // Places the angle without regard to the last one. In a range of 216 to 504 degrees a pointer
    // at 90 becomes 450; one at 170 becomes 530, outside the range, and goes to the end (26 away)
    // rather than the start (46).
    if (! rotary.stopAtEnd || ! e.mouseWasDraggedSinceMouseDown())
    {
        while (angle < start)
            angle += twoPi;

        if (angle > end)
        {
            const auto distance = [] (double a, double b)
            { return jmin (std::abs (a - b), std::abs (a + twoPi - b), std::abs (b + twoPi - a)); };
            angle = distance (start, angle) <= distance (end, angle) ? start : end;
        }
    }
    else
    {
        // Keeps the angle continuous across 12 o'clock: after 355, a pointer at 5 becomes 365. A
        // pointer moving just past a stop is then clamped there instead of jumping to the other
        // end.
        if (std::abs (angle - lastAngle) > pi)
            angle += angle > lastAngle ? -twoPi : twoPi;

        if (angle >= lastAngle)
            angle = jmin (angle, jmax (start, end));
        else
            angle = jmax (angle, jmin (start, end));
    }

    const auto proportion = jlimit (0.0, 1.0, (angle - start) / (end - start));
    lastDragValue = proportionOfLengthToValue (proportion);
    lastAngle = angle;
}

void ImageKnob::dragLinear (const MouseEvent& e)
{
    // Screen y grows downwards, hence the minus: 30 right and 20 up make 50 pixels, a quarter of
    // the range, or an eighth with Shift.
    const auto distance = (e.position.x - pressPosition.x) - (e.position.y - pressPosition.y);
    const auto pixels = e.mods.isShiftDown() ? 400.0 : 200.0;
    const auto proportion = jlimit (0.0, 1.0, (double) distance / pixels + valueToProportionOfLength (valueAtPress));
    lastDragValue = proportionOfLengthToValue (proportion);
}
} // namespace juce
