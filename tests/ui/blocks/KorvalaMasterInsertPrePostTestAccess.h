#pragma once

#include "ui/blocks/KorvalaMasterInsertPrePost.h"

/** What KorvalaMasterInsertPrePost keeps for its tests. */
struct KorvalaMasterInsertPrePost::TestAccess
{
    KorvalaMasterInsertPrePost& self;

    bool isPre() const { return self.isPre(); }
};
