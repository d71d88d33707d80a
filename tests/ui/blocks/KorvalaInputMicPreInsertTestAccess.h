#pragma once

#include "ui/blocks/KorvalaInputMicPreInsert.h"

/** What KorvalaInputMicPreInsert keeps for its tests. */
struct KorvalaInputMicPreInsert::TestAccess
{
    KorvalaInputMicPreInsert& self;

    KorvalaInsert& getSlot() { return self.getSlot(); }
};
