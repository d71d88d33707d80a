#pragma once

/** The intervals the network layer times against, in milliseconds. One process-wide set; tests shorten them
    so they need not wait for the real ones. */
struct Ntwk_Timing
{
    int httpIdleMs = 5000;           ///< an HTTP connection without keep-alive ends this long after its request
    int httpKeepAliveIdleMs = 60000; ///< the same for a request that asked to keep the connection
    int housekeepingMs = 4000;       ///< servers sweep dead sockets and check their publisher this often
    int keepAliveTickMs = 1000;      ///< client sockets count keep-alive ticks this often
    int connectTimeoutMs = 100;      ///< a client waits this long for each connection attempt
    int deskRequestTickMs = 4000;    ///< desk connections count the ticks of a waiting download this often
    int stalledMessageMs = 16000;    ///< a framed message that gets no byte for this long ends its connection

    /** The process-wide intervals. Change them only on the message thread, before the objects that use them. */
    static Ntwk_Timing& get();
};
