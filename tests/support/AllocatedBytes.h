#pragma once

#include <cstddef>

/** Counts the bytes the current thread allocates while it lives, so a test can hold work to a bound without
    timing it: an algorithm that copies its input again at every step allocates in proportion to the square of the
    input's length. It counts through the AddressSanitizer's allocation hooks, so only a build with that
    sanitizer (the Debug build ./test runs) counts; isCounting tells. Counters do not nest. */
class AllocatedBytes
{
public:
    AllocatedBytes();
    ~AllocatedBytes();

    /** Whether allocations are counted in this build. */
    static bool isCounting() noexcept;

    /** The bytes asked for since the counter was made. */
    std::size_t get() const noexcept { return bytes; }

    AllocatedBytes (const AllocatedBytes&) = delete;
    AllocatedBytes& operator= (const AllocatedBytes&) = delete;

private:
    std::size_t bytes = 0;
};
