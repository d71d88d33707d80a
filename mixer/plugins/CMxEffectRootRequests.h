#pragma once

/** The requests insert effects leave for the root's one-second update: check the inputs' delay compensation, and
    run the latency pass over the channels' insert latencies.

    The root class implements this beside CMxBase; while the root does not (or there is no root), the requests go
    nowhere. Message thread only.
*/
class CMxEffectRootRequests
{
public:
    virtual ~CMxEffectRootRequests() = default;

    /** Asks for the delay-compensation check on the next update. */
    virtual void RequestDelayCompCheck() = 0;

    /** Asks for the latency pass; once asked it runs on every update. */
    virtual void RequestLatencyPass() = 0;

    /** RequestDelayCompCheck of the root, when it has the requests. */
    static void RequestDelayCompCheckOfRoot();

    /** RequestLatencyPass of the root, when it has the requests. */
    static void RequestLatencyPassOfRoot();
};
