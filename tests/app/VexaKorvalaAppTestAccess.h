#pragma once

#include "app/VexaKorvalaApp.h"

/** What VexaKorvalaApp keeps for its tests. */
struct VexaKorvalaApp::TestAccess
{
    const VexaKorvalaApp& self;

    bool isSilent() const noexcept { return self.isSilent(); }
};
