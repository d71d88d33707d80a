/*
 * Leads tests from the master section to its meters, master strip and aux strips, with
 * getNumAuxStrips beside the indexed lookup, which checks nothing itself.
 */
#pragma once

#include "ui/window/MasterSection.h"

/** What MasterSection keeps for its tests. */
struct MasterSection::TestAccess
{
    MasterSection& self;

    KorvalaMasterMeters* getMasterMeters() const { return self.getMasterMeters(); }
    MasterStripComponent* getMasterStrip() const { return self.getMasterStrip(); }
    int getNumAuxStrips() const { return self.getNumAuxStrips(); }
    AuxStripComponent* getAuxStrip (int index) const { return self.getAuxStrip (index); }
};
