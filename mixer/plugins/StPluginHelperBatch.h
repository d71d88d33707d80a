#pragma once

#include <map>

class CMxPluginHelper;

/** A scope in which insert-chain rebuilds wait for its end, so a batch of edits (a session load, a paste of
    channels) stops each chain once and rebuilds it once.

    At most one batch is active in the process: the first one constructed while none is active. A batch constructed
    while another is active does nothing. Inside the active batch, a chain's first stop happens and later stops only
    count; each rebuild only counts down. At the end every chain whose stops were all matched by rebuilds is
    rebuilt, in map order; a chain with more stops than rebuilds stays stopped. Message thread only.
*/
class StPluginHelperBatch
{
public:
    /** Becomes the active batch when none is. */
    StPluginHelperBatch();

    /** Ends the batch when it is the active one, then rebuilds the chains it held back. */
    ~StPluginHelperBatch();

    /** Counts a stop of a chain in the active batch: true when the chain was already in it (the stop ends there),
        false when it has just been entered (the stop goes on). False without an active batch. */
    static bool DeferStop (CMxPluginHelper* chain);

    /** Counts a rebuild of a chain in the active batch: true when the chain is in it (the rebuild waits), false
        otherwise. */
    static bool DeferRebuild (CMxPluginHelper* chain);

    /** Drops a chain from the active batch for good (a chain being destroyed). */
    static void Remove (CMxPluginHelper* chain);

    /** True while a batch is active. */
    static bool IsActive();

private:
    std::map<CMxPluginHelper*, int> pending;

    StPluginHelperBatch (const StPluginHelperBatch&) = delete;
    StPluginHelperBatch& operator= (const StPluginHelperBatch&) = delete;
};
