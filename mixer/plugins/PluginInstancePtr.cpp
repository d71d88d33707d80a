/*
 * Deletes hosted plug-ins here, where the JUCE header completes their type.
 */
#include "mixer/plugins/PluginInstancePtr.h"

#include <juce_audio_processors/juce_audio_processors.h>

void PluginInstanceDeleter::operator() (juce::AudioPluginInstance* plugin) const noexcept
{
    delete plugin;
}
