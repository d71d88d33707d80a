/*
 * Forwards to the dialog's own getters so tests can reach its controls; self is a reference, so
 * the dialog must outlive this object.
 */
#pragma once

#include "rack/views/dialogs/Rack_Move.h"

/** What Rack_Move keeps for its tests. */
struct Rack_Move::TestAccess
{
    const Rack_Move& self;

    Rack_ComboBox* GetFolderChooser() const { return self.GetFolderChooser(); }
    Rack_DialogLabel* GetPositionEditor() const { return self.GetPositionEditor(); }
    juce::Label* GetPositionLabel() const { return self.GetPositionLabel(); }
    Rack_TextButton* GetNewFolderButton() const { return self.GetNewFolderButton(); }
};
