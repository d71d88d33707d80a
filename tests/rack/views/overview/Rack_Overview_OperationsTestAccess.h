/*
 * Hands tests the controls of an operations panel as references to the panel's own members, so a
 * click made in a test acts on the real button. Being nested gives it access to those members. The
 * page buttons come as a const vector: they can be clicked, but not added or removed.
 */
#pragma once

#include "rack/views/overview/Rack_Overview_Operations.h"

/** What Rack_Overview_Operations keeps for its tests. */
struct Rack_Overview_Operations::TestAccess
{
    Rack_Overview_Operations& self;

    Rack_TextButton& GetPowerButton() const { return self.power; }
    Rack_TextButton& GetRemoveButton() const { return self.remove; }
    Rack_TextButton& GetMoveButton() const { return self.move; }
    Rack_TextButton& GetCopyButton() const { return self.copy; }
    Rack_TextButton& GetIsolateButton() const { return self.isolate; }
    Rack_TextButton& GetInputsButton() const { return self.inputs; }
    Rack_TextButton& GetBothButton() const { return self.both; }
    Rack_TextButton& GetDefaultButton() const { return self.defaults; }
    Rack_ComboBox& GetDelayCompBox() const { return self.delayComp; }
    const std::vector<std::unique_ptr<Rack_TextButton>>& GetGroupPageButtons() const { return self.pageButtons; }
};
