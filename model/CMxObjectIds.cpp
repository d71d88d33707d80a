/*
 * Hands out ids from one rising counter that steps over the two reserved values.
 */
#include "model/CMxObjectIds.h"

#include "model/CMxTypes.h"

uint32_t CMxObjectIds::Next() noexcept
{
    const auto id = SkipReserved (next);
    next = id + 1;
    return id;
}

uint32_t CMxObjectIds::SkipReserved (uint32_t candidate) noexcept
{
    // Tests again after each step, so 0x12345678 gives 0x12345679.
    while (candidate == kMxUnassignedObjectId || candidate == kMxRootObjectId)
        ++candidate;

    return candidate;
}
