#pragma once

#include <cstddef>
#include <thread>

#include <pthread.h>

// Names of the threads the program starts, as ps, top, debuggers and /proc/<pid>/task/<tid>/comm show them. Linux
// keeps at most 15 bytes of a name and refuses a longer one, leaving the thread unnamed, so each name is checked when
// it is compiled.

/** A thread name that Linux keeps whole, for juce::Thread's constructor (which names its thread as it starts). */
template <std::size_t size>
constexpr const char* linuxThreadName (const char (&name)[size])
{
    static_assert (size <= 16, "Linux keeps at most 15 bytes of a thread's name");
    return name;
}

/** Names a thread that has been started; the name holds once this returns. */
template <std::size_t size>
void nameThread (std::thread& thread, const char (&name)[size])
{
    pthread_setname_np (thread.native_handle(), linuxThreadName (name));
}
