#pragma once

#include "ui/blocks/KorvalaChannelInserts.h"

/** What KorvalaChannelInserts keeps for its tests. */
struct KorvalaChannelInserts::TestAccess
{
    KorvalaChannelInserts& self;

    KorvalaInsert* getSlot (int index) const { return self.getSlot (index); }
};
