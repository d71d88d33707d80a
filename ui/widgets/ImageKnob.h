#pragma once

#include "ui/widgets/ImageSlider.h"

namespace juce
{
/** A rotary ImageSlider with three drag modes, chosen process-wide by the user's controls mode:
    1 absolute circular (the knob follows the pointer's angle about its centre), 2 relative circular (it turns
    by the angle through which the pointer turns) and 3 linear (dragging right or up turns it up, 200 pixels for
    the whole range, 400 with Shift). Any other mode presses and drags as a QXSlider. In the circular modes Shift
    halves the turn.
*/
class ImageKnob : public ImageSlider
{
public:
    enum KnobMode
    {
        absoluteCircular = 1,
        relativeCircular = 2,
        linear = 3
    };

    /** A rotary knob with a drag sensitivity of 200 pixels, in the default knob mode. */
    explicit ImageKnob (const String& name = {});

    /** Maps a controls mode to a knob mode (2 linear, 1 relative circular, any other absolute circular), stores
        it as the mode of knobs made from now on and answers it. Existing knobs keep their mode. */
    static int setDefaultKnobMode (int controlsMode);

    /** The mode new knobs take. */
    static int getDefaultKnobMode();

    void mouseDown (const MouseEvent& e) override;
    void mouseDrag (const MouseEvent& e) override;
    void mouseUp (const MouseEvent& e) override;

private:
    bool usesOwnDrag() const noexcept;
    double angleOf (Point<float> position) const;
    double valueAngle (double value);
    void dragCircular (const MouseEvent& e);
    void dragLinear (const MouseEvent& e);

    int knobMode;
    double angleOffset = 0.0;
    double lastAngle = 0.0;
    double lastDragValue = 0.0;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageKnob)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Sets this knob's mode. */
    void setKnobMode (int mode) noexcept { knobMode = mode; }
    int getKnobMode() const noexcept { return knobMode; }
};
} // namespace juce
