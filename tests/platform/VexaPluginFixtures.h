#pragma once

#include "platform/plugins/VexaPluginInstance.h"
#include "platform/plugins/VexaPluginManifest.h"

#include <gtest/gtest.h>

#include <memory>

/** A small plug-in manifest that shows every kind of parameter, two programs and every vendor answer. */
inline const char* const testManifest = R"({
  "name": "Vexa Test",
  "uniqueId": "QXts",
  "category": "Dynamics",
  "manufacturer": "Brenmoor",
  "version": "1.2.3",
  "latency": 100,
  "editor": { "width": 300, "height": 200 },
  "vendor": { "channelQuery": 7, "delayCompExceeded": 0, "preampSupport": 2 },
  "parameters": [
    { "id": "level", "name": "Level", "min": -60, "max": 12, "default": 0, "unit": "dB", "decimals": 1 },
    { "id": "freq", "name": "Frequency", "min": 20, "max": 20000, "default": 1000, "unit": "Hz", "decimals": 0,
      "scale": "log" },
    { "id": "mode", "name": "Mode", "texts": [ "Soft", "Medium", "Hard" ], "default": 1 }
  ],
  "programs": [
    { "name": "Start" },
    { "name": "Loud", "values": { "level": 6, "mode": 2 } }
  ]
})";

/** Parses a manifest text that a test relies on being valid. */
inline VexaPluginManifest parseManifest (const juce::String& json)
{
    VexaPluginManifest manifest;
    const auto result = VexaPluginManifest::parse (json, manifest);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return manifest;
}

/** An instance made straight from a manifest text, without a bundle. */
inline std::unique_ptr<VexaPluginInstance> makePlugin (const juce::String& json = testManifest)
{
    return std::make_unique<VexaPluginInstance> (parseManifest (json), juce::PluginDescription());
}

/** Writes a bundle "<name>.vst" holding the given manifest text into a folder; answers the bundle. */
inline juce::File writeBundle (const juce::File& folder, const juce::String& bundleName, const juce::String& json)
{
    const auto bundle = folder.getChildFile (bundleName + ".vst");
    EXPECT_TRUE (bundle.createDirectory().wasOk());
    EXPECT_TRUE (VexaPluginManifest::getManifestFile (bundle).replaceWithText (json, false, false, "\n"));
    return bundle;
}

/** The manifest text with one replacement made, for variants of the test manifest. */
inline juce::String withReplaced (const juce::String& json, const juce::String& from, const juce::String& to)
{
    EXPECT_TRUE (json.contains (from)) << from;
    return json.replace (from, to);
}

/** The plug-in's state as the host stores it. */
inline juce::MemoryBlock stateOf (VexaPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}
