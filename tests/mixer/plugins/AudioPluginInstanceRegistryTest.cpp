#include "mixer/plugins/AudioPluginInstanceRegistry.h"

#include "tests/platform/VexaPluginFixtures.h"

#include <gtest/gtest.h>

namespace
{
/** Records what the registry tells it, as "+" or "-" per event. */
class EventRecorder : public AudioPluginInstanceRegistry::Listener
{
public:
    void instanceRegistered (juce::AudioPluginInstance*) override { events += "+"; }
    void instanceUnregistered (juce::AudioPluginInstance*) override { events += "-"; }

    juce::String events;
};
} // namespace

TEST (AudioPluginInstanceRegistryTest, ListenersHearEveryCallAndTheSetHoldsEachInstanceOnce)
{
    auto plugin = makePlugin();
    EventRecorder recorder;

    {
        EventRecorder leaving;
        AudioPluginInstanceRegistry::registerInstance (plugin.get());
        EXPECT_EQ (leaving.events, "+");
    }

    AudioPluginInstanceRegistry::registerInstance (plugin.get());
    AudioPluginInstanceRegistry::registerInstance (nullptr);
    EXPECT_TRUE (AudioPluginInstanceRegistry::isRegistered (plugin.get()));

    // One removal takes it out, however often it was registered; a second removal is still announced.
    AudioPluginInstanceRegistry::unregisterInstance (plugin.get());
    EXPECT_FALSE (AudioPluginInstanceRegistry::isRegistered (plugin.get()));
    AudioPluginInstanceRegistry::unregisterInstance (plugin.get());
    AudioPluginInstanceRegistry::unregisterInstance (nullptr);

    EXPECT_EQ (recorder.events, "++--");
}
