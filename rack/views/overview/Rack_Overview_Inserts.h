#pragma once

#include "rack/views/overview/Rack_Overview_Background.h"

#include <vector>

/** The overview's inserts view: for every strip of the bank a column of tiles, one per used insert slot of its
    channel and one free slot below them, and the mouse gestures of the pending overview operation: open a
    slot's editor, switch plug-ins on or off, remove, move, copy and paste them, isolate channels. A gesture
    previews its result in place and ends as channel or insert edits.

    Bursts of session changes are gathered for 20 ms, and then only the columns they touched are repainted.
    Message thread only.
*/
class Rack_Overview_Inserts : public Rack_Overview_Background, private juce::Timer
{
public:
    /** What a cell shows. */
    struct Cell
    {
        juce::String name;
        bool power = false;
        juce::String status;
    };

    /** One slot of a column preview. */
    struct Entry
    {
        juce::String name;
        bool power = false;
    };

    explicit Rack_Overview_Inserts (Rack_Document& document);
    ~Rack_Overview_Inserts() override;

    /** The (channel, slot) under a point; channel -1 without columns or slots. */
    std::pair<int, int> GetCellAt (float x, float y) const;
    /** What a cell shows now: the session's contents, changed by the preview of the gesture in progress. */
    Cell GetPreviewContents (int channel, int slot) const;
    /** The last slot a column draws: the last used one (with the drop place while moving), plus a free one. */
    int GetLastSlotShown (int channel) const;
    /** The text a tile is captioned with. */
    static juce::String GetCaption (const juce::String& name);

    /** Repaints what changed 20 ms after the last change of a burst; nothing while hidden. */
    void RepaintSoon (juce::Rectangle<int> area);

    void DrawColumn (juce::Graphics& g, int channel, float x, float width) override;
    void PaintOverlay (juce::Graphics& g, float columnWidth) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void preferenceChanged (int key) override;
    void stereoChanged (int channel) override;
    void effectNameChanged (int channel, int slot) override;
    void effectPowerChanged (int channel, int slot) override;
    void effectStatusChanged (int channel, int slot) override;

private:
    void timerCallback() override;
    void CellChanged (int channel, int slot);
    void DrawCell (juce::Graphics& g, int channel, int slot, int x, int y, int w, int h);
    void DrawSlot (juce::Graphics& g, const Cell& cell, int x, int y, int w, int h);
    void DrawOperationMark (juce::Graphics& g, int channel, int slot, const Cell& cell, int x, int y, int w, int h);
    void BuildMovePreview();
    void RepaintOverview();
    int NumSlots() const;
    bool IsSafeMode() const;

    std::vector<Entry> sourcePreview, targetPreview;
    Entry dragged;
    bool targetPower = false;
    juce::Rectangle<int> pendingRepaint;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The area the pending repaint covers. */
    juce::Rectangle<int> GetPendingRepaint() const noexcept { return pendingRepaint; }
    bool IsRepaintPending() const { return isTimerRunning(); }
    const std::vector<Entry>& GetTargetPreview() const noexcept { return targetPreview; }
};
