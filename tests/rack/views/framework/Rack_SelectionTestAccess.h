/*
 * Forwards a selection's recorded history and its current index to the tests, for reading only.
 */
#pragma once

#include "rack/views/framework/Rack_Selection.h"

/** What Rack_Selection keeps for its tests. */
struct Rack_Selection::TestAccess
{
    Rack_Selection& self;

    const std::vector<HistoryEntry>& GetHistory() const noexcept { return self.GetHistory(); }
    int GetHistoryIndex() const noexcept { return self.GetHistoryIndex(); }
};
