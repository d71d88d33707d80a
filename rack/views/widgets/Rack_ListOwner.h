#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_ListBox;

/** What a Rack_ListBox asks of its owner. Every operation has a harmless default, so an owner overrides only
    what it needs. */
class Rack_ListOwner
{
public:
    virtual ~Rack_ListOwner() = default;

    /** The selection changed; the row is the last one selected (-1 for none). */
    virtual void listSelectionChanged (Rack_ListBox&, int /*lastSelectedRow*/) {}
    /** True when the row has an image column; the image (may stay null) is drawn in it. */
    virtual bool GetRowImage (Rack_ListBox&, int /*row*/, bool /*selected*/, const juce::Image*& /*image*/)
    {
        return false;
    }
    /** True when the row has an icon column; the drawable (may stay null) is drawn in it, inset by the inset. */
    virtual bool GetRowDrawable (Rack_ListBox&, int /*row*/, bool /*selected*/, const juce::Drawable*& /*drawable*/,
                                 int& /*inset*/)
    {
        return false;
    }
    /** A key pressed in the list; true when the owner handled it. */
    virtual bool listKeyPressed (Rack_ListBox&, const juce::KeyPress&) { return false; }
    /** The row that was the only one selected was clicked again, which changes no selection. */
    virtual void listSelectedRowClickedAgain (Rack_ListBox&, int /*row*/) {}
    /** A row was double-clicked. */
    virtual void listRowDoubleClicked (Rack_ListBox&, int /*row*/) {}
    /** True when the owner colours the row: its background and the colour that sets the image's opacity. */
    virtual bool GetRowColours (Rack_ListBox&, int /*row*/, juce::Colour& /*background*/, juce::Colour& /*colour*/)
    {
        return false;
    }
    /** The list gained keyboard focus. */
    virtual void listFocusGained (Rack_ListBox&) {}
    /** True when the list has a column of lock marks. */
    virtual bool ShowsLockMarks (Rack_ListBox&) { return false; }
    /** True when the row shows a lock mark. */
    virtual bool IsRowLocked (Rack_ListBox&, int /*row*/) { return false; }
    /** True when the row's text is italic. */
    virtual bool IsRowItalic (Rack_ListBox&, int /*row*/) { return false; }
};
