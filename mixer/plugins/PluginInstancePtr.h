#pragma once

#include <memory>

namespace juce
{
class AudioPluginInstance;
}

/** Deletes a hosted plug-in. It is defined with the plug-in host, so code that only holds plug-ins and hands them
    on needs none of JUCE's plug-in headers. A plain std::unique_ptr of a plug-in converts to it. */
struct PluginInstanceDeleter
{
    PluginInstanceDeleter() noexcept = default;

    template <typename Plugin>
    PluginInstanceDeleter (std::default_delete<Plugin>) noexcept
    {
    }

    void operator() (juce::AudioPluginInstance* plugin) const noexcept;
};

/** A hosted plug-in and its only owner. */
using PluginInstancePtr = std::unique_ptr<juce::AudioPluginInstance, PluginInstanceDeleter>;
