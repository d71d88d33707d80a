/*
 * Forwards a test's calls to the total and limit of one budget, which is held by reference and
 * must outlive this object.
 */
#pragma once

#include "remote/network/Ntwk_MemoryBudget.h"

/** What Ntwk_MemoryBudget keeps for its tests. */
struct Ntwk_MemoryBudget::TestAccess
{
    Ntwk_MemoryBudget& self;

    size_t getTotal() const noexcept { return self.getTotal(); }
    size_t getLimit() const noexcept { return self.getLimit(); }
    void setLimit (size_t newLimit) noexcept { self.setLimit (newLimit); }
};
