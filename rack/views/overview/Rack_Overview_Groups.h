#pragma once

#include "rack/views/overview/Rack_Overview_Background.h"

/** The overview's delay-compensation view: for every strip its group ("Off" or 1 to 16), the groups to choose
    from (one, two or four pages of them, as the height allows) and the channel's latency in samples. A drag
    across channels that ends on a group row assigns that group to every channel of the range. While the maximum
    delay compensation is off or safe mode is on, the layer shows the state and takes no input.
*/
class Rack_Overview_Groups : public Rack_Overview_Background
{
public:
    static constexpr int numGroups = 16;
    static constexpr int noRow = -2;  ///< a point on no group row
    static constexpr int offRow = -1; ///< the "OFF" row, no group

    explicit Rack_Overview_Groups (Rack_Document& document);

    /** True while the maximum delay compensation is on and safe mode off. */
    bool IsEnabled() const;
    /** The number of group pages the height leaves room for: 1, 2 or 4. */
    int GetPageCountForHeight() const;
    /** The channel and the group row under a point: a group, offRow, or noRow. */
    std::pair<int, int> GetCellAt (float x, float y) const;

    void DrawColumn (juce::Graphics& g, int channel, float x, float width) override;
    void resized() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void groupsChanged() override;
    void preferenceChanged (int key) override;
    void maxDelayCompChanged() override;
    void delayCompGroupChanged (int channel) override;
    void latencyChanged (int channel) override;

private:
    bool IsSafeMode() const;
    /** Tells the selection the page count for the current height and state. It is chosen here rather than while
        painting, since the selection's listeners lay components out again. */
    void UpdatePageCount();

    bool dragging = false;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    bool IsDragging() const noexcept { return dragging; }
};
