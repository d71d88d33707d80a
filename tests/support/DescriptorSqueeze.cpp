#include "DescriptorSqueeze.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int highestOpenDescriptor()
{
    int highest = 2;

    if (auto* folder = ::opendir ("/proc/self/fd"))
    {
        while (const auto* entry = ::readdir (folder))
            highest = std::max (highest, std::atoi (entry->d_name));

        ::closedir (folder);
    }

    return highest;
}
} // namespace

DescriptorSqueeze::DescriptorSqueeze (int headroom)
{
    // The undefined-behaviour sanitizer opens its suppression file at its first report, which may come while no
    // descriptor is free and then ends the run. JUCE's reading of an overlong integer is such a report
    // (suppressed), so it is made to come first.
    juce::JSON::parse ("[99999999999999999999999]");
    ::getrlimit (RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = (rlim_t) (highestOpenDescriptor() + headroom);
    ::setrlimit (RLIMIT_NOFILE, &lowered);

    for (int handle; (handle = ::open ("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        held.push_back (handle);
}

DescriptorSqueeze::~DescriptorSqueeze()
{
    releaseAll();
}

void DescriptorSqueeze::release (size_t count)
{
    for (; count > 0 && ! held.empty(); --count)
    {
        ::close (held.back());
        held.pop_back();
    }
}

void DescriptorSqueeze::releaseAll()
{
    release (held.size());
    ::setrlimit (RLIMIT_NOFILE, &saved);
}
