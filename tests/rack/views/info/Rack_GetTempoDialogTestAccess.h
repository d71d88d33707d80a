#pragma once

#include "rack/views/info/Rack_GetTempoDialog.h"

/** What Rack_GetTempoDialog keeps for its tests. */
struct Rack_GetTempoDialog::TestAccess
{
    Rack_GetTempoDialog& self;

    Rack_TapButton* GetTapButton() const noexcept { return self.GetTapButton(); }
};
