#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** A slider with fine and coarse key steps, a fine drag with Shift and a half-speed mouse wheel.

    Keys: the arrows move by the fine step (the coarse one with Shift), Page Up and Page Down by the coarse step
    (the fine one with Shift), Home and End go to the maximum and minimum. With notifyOnMouseDown set, a press
    first tells the listeners the unchanged value, so an owner can react to a modifier-click (a reset to the
    default).

    Listeners must be added through this class (addListener hides the framework's), so the press notification
    reaches them too.
*/
class QXSlider : public Slider
{
public:
    explicit QXSlider (const String& name = {});
    ~QXSlider() override;

    /** The framework's range; both key steps go back to their defaults for the new range. */
    void setRange (double newMinimum, double newMaximum, double newInterval = 0);

    /** Sets a key step; a value not above 2^-52 restores the default for the current range (fine 1/256 and
        coarse 1/32 of it). A range change restores the defaults too. */
    void setFineStep (double step);
    void setCoarseStep (double step);

    double getFineStep() const;
    double getCoarseStep() const;

    /** Adds or removes a listener of the slider's value and drags. */
    void addListener (Slider::Listener* listener);
    void removeListener (Slider::Listener* listener);

    /** The framework's operation; remembered, since a drag of this class honours it too. */
    void setChangeNotificationOnlyOnRelease (bool onlyNotifyOnRelease);
    bool getChangeNotificationOnlyOnRelease() const noexcept { return notifyOnlyOnRelease; }

    /** When true, a press first sends the change notification with the unchanged value. */
    bool notifyOnMouseDown = false;

    bool keyPressed (const KeyPress& key) override;
    void mouseDown (const MouseEvent& e) override;
    void mouseDrag (const MouseEvent& e) override;
    void mouseWheelMove (const MouseEvent& e, const MouseWheelDetails& wheel) override;

protected:
    /** Sends the change notification now, whether or not the value changed. */
    void sendChangeNotification();

    /** Tells the listeners that a drag starts or ends (for drags this class runs itself). */
    void sendDragStart();
    void sendDragEnd();

    /** Snaps a dragged value, clamped to the range, and sets it (notifying unless only on release). */
    void setDraggedValue (double value);

    /** The value and position of the latest press. */
    double valueAtPress = 0.0;
    Point<float> pressPosition;

private:
    struct Step
    {
        double value = 0.0;
        Range<double> range; // the range the step was set for; another range means the default
    };

    double stepFor (const Step& step, double divisions) const;

    Step fine, coarse;
    bool notifyOnlyOnRelease = false;
    ListenerList<Slider::Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXSlider)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    void setSteps (double fineStep, double coarseStep);
};
} // namespace juce
