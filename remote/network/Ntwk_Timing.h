#pragma once

#include <cstdint>
#include <functional>

/** The intervals the network layer times against, in milliseconds, and its clock. One process-wide set; tests
    shorten the intervals so they need not wait for the real ones, or give a clock they step by hand. */
struct Ntwk_Timing
{
    int httpIdleMs = 5000;           ///< an HTTP connection without keep-alive ends this long after its request
    int httpKeepAliveIdleMs = 60000; ///< the same for a request that asked to keep the connection
    int housekeepingMs = 4000;       ///< servers sweep dead sockets and check their publisher this often
    int keepAliveTickMs = 1000;      ///< client sockets count keep-alive ticks this often
    int connectTimeoutMs = 100;      ///< a client waits this long for each connection attempt
    int deskRequestTickMs = 4000;    ///< desk connections count the ticks of a waiting download this often
    int stalledMessageMs = 16000;    ///< a framed message that gets no byte for this long ends its connection

    /** The clock of Ntwk_Connection::nowMs, in milliseconds; empty for the machine's steady clock. The reading
        threads read it too. */
    std::function<std::int64_t()> clockMs;

    /** The process-wide intervals. Change them only on the message thread, before the objects that use them. */
    static Ntwk_Timing& get();
};
