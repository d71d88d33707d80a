/*
 * Holds back the plug-ins and power values meant for effects and hands them over when the scope
 * ends. Activated loaders are linked through previous, the innermost being current, so they must
 * end in the reverse order of their creation. Entries hold plain effect pointers, so an effect has
 * to be passed to Forget before it is destroyed.
 */
#include "mixer/plugins/StEffectLoader.h"

#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/StPluginHelperBatch.h"
#include "model/CMxValueBuffer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <limits>

namespace
{
StEffectLoader* currentLoader = nullptr;

// Loaders whose end is assigning their records; an effect destroyed meanwhile still leaves them.
std::vector<StEffectLoader*> applyingLoaders;

template <typename Entry>
void sortByObjectId (std::vector<Entry>& entries)
{
    // Entries of effects already gone (null) go last; they are skipped.
    const auto key = [] (const Entry& entry)
    { return entry.effect != nullptr ? (int64_t) entry.effect->GetObjectId() : std::numeric_limits<int64_t>::max(); };

    // The sort is stable, so entries with equal keys stay in the order they were recorded.
    std::stable_sort (entries.begin(), entries.end(),
                      [&key] (const Entry& a, const Entry& b) { return key (a) < key (b); });
}
} // namespace

StEffectLoader::StEffectLoader (bool activate)
    : previous (currentLoader)
    , activated (activate)
{
    if (activated)
        currentLoader = this;
}

StEffectLoader::~StEffectLoader()
{
    if (activated)
        ApplyDeferred();
}

StEffectLoader* StEffectLoader::GetCurrent()
{
    return currentLoader;
}

void StEffectLoader::DeferInstance (CMxEffect* effect, PluginInstancePtr plugin)
{
    for (auto& entry : instances)
    {
        if (entry.effect == effect)
        {
            // The replaced plug-in goes through DeletePlugin, which closes its editors first; the
            // assignment alone would delete it under an open editor.
            MixerPluginManager::DeletePlugin (std::move (entry.plugin));
            entry.plugin = std::move (plugin);
            return;
        }
    }

    instances.push_back ({ effect, std::move (plugin) });
}

void StEffectLoader::DeferPower (CMxEffect* effect, int power)
{
    for (auto& entry : powers)
    {
        if (entry.effect == effect)
        {
            entry.power = power;
            return;
        }
    }

    powers.push_back ({ effect, power });
}

void StEffectLoader::ApplyDeferred()
{
    // This loader steps down before its records are applied, so anything the effects defer during
    // the calls below goes to the outer loader, or nowhere, and cannot grow the lists being
    // walked.
    if (currentLoader == this)
        currentLoader = previous;

    applyingLoaders.push_back (this);
    sortByObjectId (instances);
    sortByObjectId (powers);

    // Every plug-in is in its chain before any slot is switched on.
    for (auto& entry : instances)
    {
        if (auto* effect = std::exchange (entry.effect, nullptr))
        {
            CMxValueBuffer value;
            CMxValueBuffer::PutPointer (value.data(), entry.plugin.release());
            (void) effect->SetPropertyValue (kPropEffectInstance, value.data(), 0); // owned by the effect now
        }
    }

    for (auto& entry : powers)
        if (auto* effect = std::exchange (entry.effect, nullptr))
            (void) effect->SetBoolValue (kPropPower, entry.power != 0, 0);

    applyingLoaders.erase (std::remove (applyingLoaders.begin(), applyingLoaders.end(), this), applyingLoaders.end());
    instances.clear();
    powers.clear();
}

// Entries are nulled rather than erased, because ApplyDeferred may be walking the same vectors
// when an effect is destroyed.
void StEffectLoader::ForgetHere (CMxEffect* effect)
{
    for (auto& entry : instances)
    {
        if (entry.effect == effect)
        {
            entry.effect = nullptr;
            MixerPluginManager::DeletePlugin (std::move (entry.plugin));
        }
    }

    for (auto& entry : powers)
        if (entry.effect == effect)
            entry.effect = nullptr;
}

void StEffectLoader::Forget (CMxEffect* effect)
{
    for (auto* loader = currentLoader; loader != nullptr; loader = loader->previous)
        loader->ForgetHere (effect);

    // A loader that is applying has already left the chain walked above, so it is looked for here.
    for (auto* loader : applyingLoaders)
        loader->ForgetHere (effect);
}

void StEffectLoader::RunTreeLoad (bool create, const std::function<void()>& load)
{
    // Locals are destroyed in reverse order, so the loader assigns its plug-ins and powers while
    // the batch still holds back chain rebuilds; swapping the two lines would lose that.
    const StPluginHelperBatch batch;
    const StEffectLoader loader (! create);
    load();
}
