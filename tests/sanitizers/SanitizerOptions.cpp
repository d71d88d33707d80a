// Runtime options of the sanitizers, compiled into every executable of the sanitized build. The environment
// (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) still overrides them.

#include <dlfcn.h>

namespace
{
// Mesa's software OpenGL driver keeps its own allocations until it is unloaded, which happens as the display
// closes at exit: the leak check would then report blocks inside an unloaded library. Loaded for good at start,
// the driver keeps them reachable. Without the driver this does nothing.
[[maybe_unused]] const void* const keptOpenGLDriver =
    dlopen ("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
} // namespace

extern "C"
{
    const char* __asan_default_options()
    {
        return "halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0"
               ":check_initialization_order=1";
    }

    const char* __ubsan_default_options()
    {
        return "halt_on_error=1:print_stacktrace=1:suppressions=" KORVALA_SANITIZER_FOLDER "/ubsan.supp";
    }

    const char* __lsan_default_options()
    {
        return "suppressions=" KORVALA_SANITIZER_FOLDER "/lsan.supp";
    }
}
