/*
 * Broadcasts editor removal to the rack viewports through a static list that each viewport joins
 * on construction and leaves on destruction. The plug-in-bar flag is a separate process-wide value
 * that the broadcasts neither read nor change.
 */
#include "mixer/PlugInsViewportBase.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<PlugInsViewportBase*>& getLiveViewports()
{
    static std::vector<PlugInsViewportBase*> viewports;
    return viewports;
}

bool pluginBarDisabled = false;

// A viewport may close others while it removes editors, so each is looked up again before it is called.
template <typename Call>
void forEachLiveViewport (Call&& call)
{
    // Iterating over a copy keeps the loop valid when a call destroys a viewport and so erases
    // from the live list. A viewport created during the loop is not called.
    const auto snapshot = getLiveViewports();

    for (auto* viewport : snapshot)
    {
        const auto& live = getLiveViewports();

        // Only pointer values are compared, so a viewport that is already gone is skipped without
        // being dereferenced.
        if (std::find (live.begin(), live.end(), viewport) != live.end())
            call (*viewport);
    }
}
} // namespace

PlugInsViewportBase::PlugInsViewportBase()
{
    getLiveViewports().push_back (this);
}

PlugInsViewportBase::~PlugInsViewportBase()
{
    auto& live = getLiveViewports();
    live.erase (std::remove (live.begin(), live.end(), this), live.end());
}

void PlugInsViewportBase::closeEditorsFor (juce::AudioProcessor* instance)
{
    forEachLiveViewport ([instance] (PlugInsViewportBase& viewport) { viewport.removeEditor (instance); });
}

void PlugInsViewportBase::closeAllEditors()
{
    forEachLiveViewport ([] (PlugInsViewportBase& viewport) { viewport.removeAllEditors(); });
}

bool PlugInsViewportBase::getPluginBarDisabled()
{
    return pluginBarDisabled;
}

void PlugInsViewportBase::setPluginBarDisabled (bool disabled)
{
    pluginBarDisabled = disabled;
}
