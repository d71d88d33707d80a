#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_ListBox;

/** The transparent component over one visible row of a Rack_ListBox. Dragging it by more than half a row scrolls
    the list with the pointer, as on a touch screen; a release without such a drag selects the row by the usual
    modifier rules, and a double click goes to the list's owner. It paints nothing. */
class Rack_ListBoxRow : public juce::Component
{
public:
    /** A row of the list (not owned). */
    Rack_ListBoxRow (Rack_ListBox& listBox, int row, bool selected);

    /** Points the component at another row; repaints only when the row or its selection changed. */
    void Update (int row, bool selected);

    int GetRow() const noexcept { return row; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    Rack_ListBox& listBox;
    int row;
    bool selected;
    bool dragging = false;
    juce::Point<int> downPosition;
    juce::Point<int> downScrollPosition;

    JUCE_DECLARE_NON_COPYABLE (Rack_ListBoxRow)
};
