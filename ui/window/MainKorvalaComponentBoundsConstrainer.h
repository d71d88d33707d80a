#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KorvalaWindow;

/** Keeps a user resize of the mixer window to whole strips: the height between 259 and the content's height,
    and, while a side edge is dragged, the width a whole number of strips between the fixed and the full width.
    The snapped width is applied again when the drag ends. */
class MainKorvalaComponentBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit MainKorvalaComponentBoundsConstrainer (KorvalaWindow& window);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
    void resizeStart() override {}
    void resizeEnd() override;

private:
    KorvalaWindow& window;
    int pendingWidth = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainKorvalaComponentBoundsConstrainer)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The width the last side drag snapped to; -1 for none. */
    int getPendingWidth() const noexcept { return pendingWidth; }
};
