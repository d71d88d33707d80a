/*
 * Forwards a row's drag state and the class-wide remove button to the tests, without changing
 * either.
 */
#pragma once

#include "rack/views/widgets/Rack_Ordered_View.h"

/** What Rack_Ordered_View keeps for its tests. */
struct Rack_Ordered_View::TestAccess
{
    Rack_Ordered_View& self;

    int GetDragState() const noexcept { return self.GetDragState(); }
    static Rack_TextButton* GetRemoveButton() { return Rack_Ordered_View::GetRemoveButton(); }
};
