#pragma once

#include "platform/threads/ThreadName.h"

#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

/** Has the thread of a poll not yet started name itself first thing when it runs: Avahi starts that thread and hands
    out no handle to it. The name must outlive the poll (a literal, checked with linuxThreadName). The timeout fires once
    and stays, disabled, until the poll is freed with it. */
inline void nameAvahiThread (AvahiThreadedPoll* poll, const char* name)
{
    const auto* api = avahi_threaded_poll_get (poll);
    timeval now {};
    api->timeout_new (
        api, avahi_elapse_time (&now, 0, 0),
        [] (AvahiTimeout*, void* context) { pthread_setname_np (pthread_self(), static_cast<const char*> (context)); },
        const_cast<char*> (name));
}
