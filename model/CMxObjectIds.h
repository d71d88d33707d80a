#pragma once

#include <cstdint>

/** The process-wide object ids that objects get when they are added to a parent: each once, in rising order,
    never 0 (the root's) or kMxUnassignedObjectId. Message thread only. */
class CMxObjectIds
{
public:
    /** The next id; no id is handed out twice. */
    static uint32_t Next() noexcept;

    /** The first id from the candidate on that may be handed out: 0 and kMxUnassignedObjectId are skipped. */
    static uint32_t SkipReserved (uint32_t candidate) noexcept;

private:
    static inline uint32_t next = 1;
};
