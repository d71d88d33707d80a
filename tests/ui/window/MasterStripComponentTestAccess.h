/*
 * Lets tests fetch the control room block and, by index, a routing block from a borrowed strip
 * that must outlive this object.
 */
#pragma once

#include "ui/window/MasterStripComponent.h"

/** What MasterStripComponent keeps for its tests. */
struct MasterStripComponent::TestAccess
{
    MasterStripComponent& self;

    KorvalaMasterControlRoom* getControlRoomBlock() const { return self.getControlRoomBlock(); }
    KorvalaMasterCueRoutingComp* getRoutingBlock (int index) const { return self.getRoutingBlock (index); }
};
