#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The sizes and positions a client of the UI-automation server may give a component: what the displays can
    show. A size runs from 0 to the displays' whole extent on its axis; a position (relative to the parent, or on
    the screen for a window) may put a component of any such size anywhere it could still be seen, and no
    further. Values beyond are refused, so no client can make a component too large to paint or place one where
    its edges overflow. Message thread only. */
class JSrvr_ScreenLimits
{
public:
    /** True when the value is a width (horizontal) or height the displays can show. */
    static bool allowsSize (double value, bool horizontal);

    /** True when the value is an x (horizontal) or y position within reach of the displays. */
    static bool allowsPosition (double value, bool horizontal);

    /** The x (horizontal) or y position a command's data names: the fallback when the data has none; nothing when
        its value is no JSON number (a text such as "12abc" included) or the position is out of reach. */
    static std::optional<double> positionIn (const juce::var& data, const char* name, bool horizontal, double fallback);

private:
    static juce::Range<int> sizes (bool horizontal);
    static juce::Range<int> positions (bool horizontal);
};
