#pragma once

#include "ui/blocks/KorvalaMeterManager.h"

/** What KorvalaMeterManager keeps for its tests. */
struct KorvalaMeterManager::TestAccess
{
    KorvalaMeterManager& self;

    const std::vector<Owner>& getOwners() const { return self.getOwners(); }
};
