#include "mixer/plugins/AudioPluginInstanceRegistry.h"

#include "model/CMxPointerHandles.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
struct RegistryState
{
    std::set<const juce::AudioPluginInstance*> instances;
    std::vector<AudioPluginInstanceRegistry::Listener*> listeners;
};

// Not one run's state: it lists the live instances, which may outlive the server's run that made them. Never
// destroyed, as plug-ins deleted during exit still leave it.
RegistryState& getState()
{
    static auto& state = *new RegistryState();
    return state;
}

// Listeners may join or leave while they are told, so each is looked up again before it is called.
template <typename Call>
void tellListeners (Call&& call)
{
    const auto snapshot = getState().listeners;

    for (auto* listener : snapshot)
    {
        const auto& current = getState().listeners;

        if (std::find (current.begin(), current.end(), listener) != current.end())
            call (*listener);
    }
}
} // namespace

AudioPluginInstanceRegistry::Listener::Listener()
{
    getState().listeners.push_back (this);
}

AudioPluginInstanceRegistry::Listener::~Listener()
{
    auto& listeners = getState().listeners;
    listeners.erase (std::remove (listeners.begin(), listeners.end(), this), listeners.end());
}

void AudioPluginInstanceRegistry::registerInstance (juce::AudioPluginInstance* instance)
{
    if (instance == nullptr)
        return;

    getState().instances.insert (instance);
    tellListeners ([instance] (Listener& listener) { listener.instanceRegistered (instance); });
}

void AudioPluginInstanceRegistry::unregisterInstance (juce::AudioPluginInstance* instance)
{
    if (instance == nullptr)
        return;

    getState().instances.erase (instance);
    tellListeners ([instance] (Listener& listener) { listener.instanceUnregistered (instance); });
    CMxPointerHandles::forget (instance); // after the listeners, who may look for it by its number
}

bool AudioPluginInstanceRegistry::isRegistered (const juce::AudioPluginInstance* instance)
{
    return getState().instances.count (instance) != 0;
}
