/*
 * Hands tests the dialog's label and buttons through its own getters; self is a reference, so the
 * dialog must outlive this object.
 */
#pragma once

#include "rack/views/dialogs/Rack_GetStringDialog.h"

/** What Rack_GetStringDialog keeps for its tests. */
struct Rack_GetStringDialog::TestAccess
{
    const Rack_GetStringDialog& self;

    juce::Label* GetMessageLabel() const { return self.GetMessageLabel(); }
    Rack_TextButton* GetOkButton() const { return self.GetOkButton(); }
    Rack_TextButton* GetCancelButton() const { return self.GetCancelButton(); }
};
