#include "mixer/plugins/PluginEditorHolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace
{
// Not one run's state: the holders are the interface's editor windows, which outlive the server's runs. Never
// destroyed, as plug-ins deleted during exit still look their editors up here.
std::vector<PluginEditorHolder*>& getRegisteredHolders()
{
    static auto& holders = *new std::vector<PluginEditorHolder*>();
    return holders;
}

// A holder may close others while it removes editors, so each is looked up again before it is called.
template <typename Call>
void forEachRegisteredHolder (Call&& call)
{
    const auto snapshot = getRegisteredHolders();

    for (auto* holder : snapshot)
    {
        const auto& registered = getRegisteredHolders();

        if (std::find (registered.begin(), registered.end(), holder) != registered.end())
            call (*holder);
    }
}
} // namespace

void PluginEditorHolder::add (PluginEditorHolder& holder)
{
    getRegisteredHolders().push_back (&holder);
}

void PluginEditorHolder::remove (PluginEditorHolder& holder)
{
    auto& registered = getRegisteredHolders();
    registered.erase (std::remove (registered.begin(), registered.end(), &holder), registered.end());
}

void PluginEditorHolder::closeEditorsFor (juce::AudioProcessor* instance)
{
    forEachRegisteredHolder ([instance] (PluginEditorHolder& holder) { holder.removeEditor (instance); });
}

void PluginEditorHolder::closeAllEditors()
{
    forEachRegisteredHolder ([] (PluginEditorHolder& holder) { holder.removeAllEditors(); });
}

void PluginEditorHolder::releaseEditorsOf (juce::AudioProcessor* instance)
{
    forEachRegisteredHolder ([instance] (PluginEditorHolder& holder) { holder.releaseEditor (instance); });
}
