/*
 * Raises the C library's heap trim threshold to 8 MiB.
 */
#include "HeapRetention.h"

#include <malloc.h>

void HeapRetention::keepFreedMemory() noexcept
{
    ::mallopt (M_TRIM_THRESHOLD, keptBytes);
}
