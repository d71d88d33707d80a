#pragma once

#include "rack/views/widgets/Rack_ImageResource.h"

class Rack_OverviewEditor;
class Rack_Selection;

/** The mark the overview's operation puts on a cell: an insert slot of the overview, or a channel's label in the
    navigator, which stands for the channel's whole strip. */
class Rack_OperationMark
{
public:
    /** The mark of the selection's operation on a channel's slot (slot -1: the channel's label), or null. on is
        the state the power or isolate operation would change: the slot's power, the channel's isolation. */
    static Rack_Image For (Rack_Selection& selection, const Rack_OverviewEditor& editor, int channel, int slot,
                           bool on);
};
