/*
 * Lets tests read the pending repaint and the target preview of an inserts layer through a const
 * reference, as a nested type with access to its non-public members.
 */
#pragma once

#include "rack/views/overview/Rack_Overview_Inserts.h"

/** What Rack_Overview_Inserts keeps for its tests. */
struct Rack_Overview_Inserts::TestAccess
{
    const Rack_Overview_Inserts& self;

    juce::Rectangle<int> GetPendingRepaint() const { return self.GetPendingRepaint(); }
    bool IsRepaintPending() const { return self.IsRepaintPending(); }
    const std::vector<Entry>& GetTargetPreview() const { return self.GetTargetPreview(); }
};
