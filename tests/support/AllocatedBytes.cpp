#include "AllocatedBytes.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook registration (GCC installs no header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*malloc_hook) (const volatile void*, std::size_t),
                                                          void (*free_hook) (const volatile void*));
#endif

namespace
{
thread_local std::size_t* counter = nullptr;

#if defined(__SANITIZE_ADDRESS__)
void countAllocation (const volatile void*, std::size_t size)
{
    if (counter != nullptr)
        *counter += size;
}

void ignoreRelease (const volatile void*) {}

// The sanitizer keeps a few hook slots for the process and has no way to remove one: the hook is installed once.
bool installHook()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (countAllocation, ignoreRelease) != 0;
    return installed;
}
#else
bool installHook()
{
    return false;
}
#endif
} // namespace

AllocatedBytes::AllocatedBytes()
{
    if (installHook())
        counter = &bytes;
}

AllocatedBytes::~AllocatedBytes()
{
    counter = nullptr;
}

bool AllocatedBytes::isCounting() noexcept
{
    return installHook();
}
