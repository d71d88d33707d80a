#pragma once

#include "ui/window/AuxStripComponent.h"

/** What AuxStripComponent keeps for its tests. */
struct AuxStripComponent::TestAccess
{
    AuxStripComponent& self;

    const DisabledAppearanceComp& getDisabledOverlay() const { return self.getDisabledOverlay(); }
};
