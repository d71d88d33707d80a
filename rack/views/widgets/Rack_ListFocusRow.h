#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class Rack_ListBox;

/** The arrow keys of a row of lists side by side: a plain left or right arrow moves the keyboard focus to the
    neighbouring list, and a plain up or down arrow past a list's end is reported so that its owner can step the
    list it depends on. Each list may say when it can take the focus and how (by default always, by grabbing it).
    Message thread only. */
class Rack_ListFocusRow
{
public:
    /** Adds the next list to the right. */
    void Add (Rack_ListBox& list, std::function<bool()> reachable = {}, std::function<void()> takeFocus = {});

    /** A plain left or right arrow in a list of the row: true when the focus went to the neighbour on that side,
        which must be reachable. */
    bool MoveFocus (const Rack_ListBox& from, const juce::KeyPress& key) const;

    /** -1 for a plain up arrow on the list's first row, 1 for a plain down arrow on its last row (or on an empty
        list without a selection), else 0. */
    static int RunsOut (Rack_ListBox& list, const juce::KeyPress& key);

private:
    struct Stop
    {
        Rack_ListBox* list;
        std::function<bool()> reachable;
        std::function<void()> takeFocus;
    };

    std::vector<Stop> stops;
};
