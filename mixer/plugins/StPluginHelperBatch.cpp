/*
 * Counts stops against rebuilds for each chain while a batch is active, and rebuilds the balanced
 * chains when it ends. DeferStop and DeferRebuild answer false when the caller must do the work
 * itself.
 */
#include "mixer/plugins/StPluginHelperBatch.h"

#include "mixer/plugins/CMxPluginHelper.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
StPluginHelperBatch* activeBatch = nullptr;

// The batch whose end is rebuilding its chains; a chain destroyed meanwhile still leaves it.
StPluginHelperBatch* endingBatch = nullptr;
} // namespace

StPluginHelperBatch::StPluginHelperBatch()
{
    if (activeBatch == nullptr)
        activeBatch = this;
}

StPluginHelperBatch::~StPluginHelperBatch()
{
    if (activeBatch != this)
        return;

    // Cleared before the rebuilds, so a stop or rebuild requested during them is carried out at
    // once instead of being counted.
    activeBatch = nullptr;
    endingBatch = this;

    std::vector<CMxPluginHelper*> chains;

    for (const auto& entry : pending)
        chains.push_back (entry.first);

    // Each chain is looked up again, as an earlier rebuild may have destroyed it and Remove then
    // erased its entry.
    for (auto* chain : chains)
        if (const auto found = pending.find (chain); found != pending.end() && found->second < 1)
            chain->Rebuild();

    endingBatch = nullptr;
}

bool StPluginHelperBatch::DeferStop (CMxPluginHelper* chain)
{
    if (activeBatch == nullptr)
        return false;

    // Two stops and two rebuilds count 1, 2, 1, 0, so the chain is rebuilt; with one rebuild fewer
    // it ends at 1 and is skipped.
    const auto [entry, entered] = activeBatch->pending.emplace (chain, 1);

    if (! entered)
        ++entry->second;

    return ! entered;
}

bool StPluginHelperBatch::DeferRebuild (CMxPluginHelper* chain)
{
    if (activeBatch == nullptr)
        return false;

    const auto found = activeBatch->pending.find (chain);

    if (found == activeBatch->pending.end())
        return false;

    --found->second;
    return true;
}

void StPluginHelperBatch::Remove (CMxPluginHelper* chain)
{
    for (auto* batch : { activeBatch, endingBatch })
        if (batch != nullptr)
            batch->pending.erase (chain);
}

bool StPluginHelperBatch::IsActive()
{
    return activeBatch != nullptr;
}
