#pragma once

/** How much freed memory the process keeps for reuse instead of handing it back to the system.

    By default the C library returns the top of the heap to the system whenever more than 128 KiB of it is free,
    and takes it back page by page at the next allocation. Loading or saving a session frees and builds a whole
    tree of objects and XML elements each time, so every load paid for shrinking the heap (with its TLB flush)
    and faulting it back in, which cost more than the load's own work. Keeping a few megabytes lets the next
    load reuse them. */
class HeapRetention
{
public:
    /** Bytes of free heap top kept before any is returned to the system. */
    static constexpr int keptBytes = 8 << 20;

    /** Applies the setting to the whole process; call once, early, before threads start. */
    static void keepFreedMemory() noexcept;
};
