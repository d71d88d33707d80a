#pragma once

#include "ui/blocks/KorvalaInputLineReference.h"

/** What KorvalaInputLineReference keeps for its tests. */
struct KorvalaInputLineReference::TestAccess
{
    KorvalaInputLineReference& self;

    VexaKorvalaComboBox* getComboBox() const { return self.getComboBox(); }
};
