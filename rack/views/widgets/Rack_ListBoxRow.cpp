/*
 * Turns mouse events on a row into scrolling or selection. mouseDown records the pointer and
 * scroll positions, mouseDrag scrolls relative to them once the threshold is passed, and mouseUp
 * selects only if that did not happen.
 */
#include "Rack_ListBoxRow.h"

#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListOwner.h"

Rack_ListBoxRow::Rack_ListBoxRow (Rack_ListBox& list, int rowNumber, bool isSelected)
    : listBox (list)
    , row (rowNumber)
    , selected (isSelected)
{
}

void Rack_ListBoxRow::Update (int rowNumber, bool isSelected)
{
    if (rowNumber != row || isSelected != selected)
    {
        row = rowNumber;
        selected = isSelected;
        repaint();
    }
}

void Rack_ListBoxRow::mouseDown (const juce::MouseEvent& event)
{
    dragging = false;
    // Screen positions, since the row itself moves while the list scrolls under the pointer.
    downPosition = event.getScreenPosition();

    if (auto* viewport = listBox.getViewport())
        downScrollPosition = viewport->getViewPosition();
}

void Rack_ListBoxRow::mouseDrag (const juce::MouseEvent& event)
{
    // Positive when the pointer has moved up, which scrolls the list down. With 60-pixel rows, 30
    // pixels still count as a click and 31 start the drag; after that, smaller distances scroll
    // too.
    const int d = downPosition.y - event.getScreenY();

    if (! dragging && std::abs (d) <= listBox.getRowHeight() / 2)
        return;

    dragging = true;

    if (auto* viewport = listBox.getViewport())
        viewport->setViewPosition (downScrollPosition.x, downScrollPosition.y + d);
}

void Rack_ListBoxRow::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled() || dragging)
        return;

    // Read before the selection changes, otherwise a first click would look like a repeated one.
    // The row is tested again afterwards because a modifier click can deselect it.
    const bool again = listBox.getNumSelectedRows() == 1 && listBox.isRowSelected (row);
    listBox.selectRowsBasedOnModifierKeys (row, event.mods, true);
    listBox.listBoxItemClicked (row, event);

    if (again && listBox.isRowSelected (row))
        listBox.GetOwner().listSelectedRowClickedAgain (listBox, row);
}

void Rack_ListBoxRow::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isEnabled())
        listBox.listBoxItemDoubleClicked (row, event);
}
