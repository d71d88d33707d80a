#pragma once

#include "rack/views/dialogs/Rack_DialogTextEditor.h"

/** What Rack_DialogTextEditor keeps for its tests. */
struct Rack_DialogTextEditor::TestAccess
{
    const Rack_DialogTextEditor& self;

    Rack_DialogLabel& GetLabel() const { return self.GetLabel(); }
};
