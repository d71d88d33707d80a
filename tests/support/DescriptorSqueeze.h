#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <vector>

/** Runs this process short of file descriptors: lowers the soft limit to a little above the highest open descriptor
    and holds every descriptor left. Gives them back and restores the limit when it goes. */
class DescriptorSqueeze
{
public:
    /** headroom: how far above the highest open descriptor the limit goes. */
    explicit DescriptorSqueeze (int headroom);
    ~DescriptorSqueeze();

    /** Gives back up to count of the held descriptors; the limit stays lowered. */
    void release (size_t count);

    /** Gives back every held descriptor and restores the limit. */
    void releaseAll();

    bool holdsAny() const { return ! held.empty(); }

private:
    rlimit saved {};
    std::vector<int> held;
};
