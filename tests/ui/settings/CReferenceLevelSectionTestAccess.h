/*
 * Passes test calls straight to a CReferenceLevelSection; as a nested type it can reach private
 * members, and it borrows the section by reference.
 */
#pragma once

#include "ui/settings/CReferenceLevelSection.h"

/** What CReferenceLevelSection keeps for its tests. */
struct CReferenceLevelSection::TestAccess
{
    CReferenceLevelSection& self;

    VexaGroupBezel* getGroup() const { return self.getGroup(); }
    VexaComboBox* getPairBox (int pair) const { return self.getPairBox (pair); }
    DMixer::CMxObject* getPairOutput (int pair) const { return self.getPairOutput (pair); }
};
