#pragma once

/** The process-wide default drag mode of the image knobs, as the engine sets it.

    The root sets it whenever kPropControlsMode changes; the knob widgets read it when they are created. The
    engine keeps the value so it needs no widget code.
*/
class MixerKnobMode
{
public:
    /** The drag modes of the knobs. */
    enum DragMode
    {
        kAbsoluteCircular = 1,
        kRelativeCircular = 2,
        kLinear = 3
    };

    /** Stores the drag mode for a controls mode (0 "Circular", 1 "Relative Circular", 2 "Linear"): 2 gives
        kLinear, 1 kRelativeCircular, any other value kAbsoluteCircular. Answers the stored mode. */
    static int SetDefaultKnobMode (int controlsMode) noexcept;

    /** The stored drag mode; kAbsoluteCircular until set. */
    static int GetDefaultKnobMode() noexcept;
};
