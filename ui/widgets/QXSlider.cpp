/*
 * Adds key steps, a fine drag and its own notifications to the framework's slider. Key presses go
 * through setValue, while a Shift drag works from the value and position stored at the press and
 * goes through setDraggedValue. Listeners are held twice, in the framework's list for its own
 * changes and in this class's list for the notifications sent from here. Subclasses that run their
 * own drags use the protected senders and the same press state.
 */
#include "ui/widgets/QXSlider.h"

namespace juce
{
namespace
{
constexpr double smallestStep = 2.220446049250313e-16; // 2^-52
}

QXSlider::QXSlider (const String& name)
    : Slider (name)
{
    setWantsKeyboardFocus (true);
}

QXSlider::~QXSlider() = default;

void QXSlider::setRange (double newMinimum, double newMaximum, double newInterval)
{
    Slider::setRange (newMinimum, newMaximum, newInterval);
    fine = {};
    coarse = {};
}

void QXSlider::setFineStep (double step)
{
    fine = step > smallestStep ? Step { step, getRange() } : Step {};
}

void QXSlider::setCoarseStep (double step)
{
    coarse = step > smallestStep ? Step { step, getRange() } : Step {};
}

void QXSlider::setSteps (double fineStep, double coarseStep)
{
    setFineStep (fineStep);
    setCoarseStep (coarseStep);
}

// A set step counts only while the range is the one it was set for, so a range changed through the
// base class drops it too. Over a range of 0 to 64 the defaults are 0.25 (64/256) and 2 (64/32).
double QXSlider::stepFor (const Step& step, double divisions) const
{
    if (step.value > smallestStep && step.range == getRange())
        return step.value;

    return (getMaximum() - getMinimum()) / divisions;
}

double QXSlider::getFineStep() const
{
    return stepFor (fine, 256.0);
}

double QXSlider::getCoarseStep() const
{
    return stepFor (coarse, 32.0);
}

void QXSlider::addListener (Slider::Listener* listener)
{
    Slider::addListener (listener);
    // The framework's list cannot be called from here, so this second one serves the senders
    // below; removal must clear both, or a dead listener would be called.
    listeners.add (listener);
}

void QXSlider::removeListener (Slider::Listener* listener)
{
    Slider::removeListener (listener);
    listeners.remove (listener);
}

void QXSlider::setChangeNotificationOnlyOnRelease (bool onlyNotifyOnRelease)
{
    notifyOnlyOnRelease = onlyNotifyOnRelease;
    Slider::setChangeNotificationOnlyOnRelease (onlyNotifyOnRelease);
}

//==============================================================================
bool QXSlider::keyPressed (const KeyPress& key)
{
    const auto code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();
    const auto fineStep = getFineStep();
    const auto coarseStep = getCoarseStep();
    const auto arrowStep = shift ? coarseStep : fineStep;
    const auto pageStep = shift ? fineStep : coarseStep;
    double value = getValue();

    if (code == KeyPress::upKey || code == KeyPress::rightKey)
        value += arrowStep;
    else if (code == KeyPress::downKey || code == KeyPress::leftKey)
        value -= arrowStep;
    else if (code == KeyPress::pageUpKey)
        value += pageStep;
    else if (code == KeyPress::pageDownKey)
        value -= pageStep;
    else if (code == KeyPress::homeKey)
        value = getMaximum();
    else if (code == KeyPress::endKey)
        value = getMinimum();
    else
        return false;

    // The framework limits the value to the range, so a step past an end stops there, and it
    // notifies only if the value changed.
    setValue (snapValue (value, notDragging), sendNotificationSync);
    return true;
}

void QXSlider::mouseDown (const MouseEvent& e)
{
    if (notifyOnMouseDown)
        sendChangeNotification();

    // Read after the notification, in which a listener may have reset the value: a fine drag then
    // starts from the new one.
    valueAtPress = getValue();
    pressPosition = e.position;
    Slider::mouseDown (e);
}

void QXSlider::mouseDrag (const MouseEvent& e)
{
    if (! e.mods.isShiftDown() || ! isEnabled() || getMaximum() <= getMinimum())
    {
        Slider::mouseDrag (e);
        return;
    }

    // Half the framework's speed: right and up both increase the value.
    const auto distance = (e.position.x - pressPosition.x) - (e.position.y - pressPosition.y);
    // With a sensitivity of 200, 40 pixels up add 40/400, a tenth of the range, to the proportion
    // at the press.
    const auto proportion = jlimit (
        0.0, 1.0, (double) distance / (2.0 * getMouseDragSensitivity()) + valueToProportionOfLength (valueAtPress));
    setDraggedValue (proportionOfLengthToValue (proportion));
}

void QXSlider::mouseWheelMove (const MouseEvent& e, const MouseWheelDetails& wheel)
{
    // Turning the wheel also directs the keys to this slider; the framework requires a component
    // to be showing before it takes the focus.
    if (isShowing())
        grabKeyboardFocus();

    auto halved = wheel;

    if (e.mods.isShiftDown())
    {
        // Some platforms, macOS among them, report a wheel turned with Shift as horizontal
        // movement. It is moved to the vertical axis and cleared from the other, because the
        // framework's slider follows the axis that moved more.
        halved.deltaY = wheel.deltaX * 0.5f;
        halved.deltaX = 0.0f;
    }
    else
    {
        halved.deltaY = wheel.deltaY * 0.5f;
    }

    Slider::mouseWheelMove (e, halved);
}

//==============================================================================
void QXSlider::sendChangeNotification()
{
    // Any callback may delete the slider, so the checker is asked after each stage before a member
    // is touched again.
    Component::BailOutChecker checker (this);
    valueChanged();

    if (checker.shouldBailOut())
        return;

    listeners.callChecked (checker, [this] (Slider::Listener& l) { l.sliderValueChanged (this); });

    if (checker.shouldBailOut())
        return;

    if (onValueChange != nullptr)
        onValueChange();
}

void QXSlider::sendDragStart()
{
    // As with changes, a listener may delete the slider: the rest are not called then.
    Component::BailOutChecker checker (this);
    startedDragging();

    if (checker.shouldBailOut())
        return;

    listeners.callChecked (checker, [this] (Slider::Listener& l) { l.sliderDragStarted (this); });

    if (! checker.shouldBailOut() && onDragStart != nullptr)
        onDragStart();
}

void QXSlider::sendDragEnd()
{
    Component::BailOutChecker checker (this);
    stoppedDragging();

    if (checker.shouldBailOut())
        return;

    listeners.callChecked (checker, [this] (Slider::Listener& l) { l.sliderDragEnded (this); });

    if (! checker.shouldBailOut() && onDragEnd != nullptr)
        onDragEnd();
}

void QXSlider::setDraggedValue (double value)
{
    // When only the release notifies, the value is set silently and whoever handles the release
    // must announce it, as ImageKnob::mouseUp does.
    value = snapValue (jlimit (getMinimum(), getMaximum(), value), absoluteDrag);
    setValue (value, notifyOnlyOnRelease ? dontSendNotification : sendNotificationSync);
}
} // namespace juce
