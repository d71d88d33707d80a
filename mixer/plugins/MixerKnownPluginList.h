#pragma once

#include "mixer/plugins/ParameterDescriptor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

/** The list of known plug-ins, kept in list order, with the parameter descriptors the plug-in list cache holds
    for each plug-in.

    The cache XML is the framework's known-plug-in XML ("KNOWNPLUGINS" with one "PLUGIN" per plug-in and one
    "BLACKLISTED" per file that failed), where each "PLUGIN" also holds one "PARAMETER" per descriptor:
    attributes "paramId", "isIndexed" (0 or 1), "maxInt", "minInt", and for an indexed one a child "STEPTEXT" whose
    attributes "0", "1", ... are the step texts. Scans add no descriptors; they come from the cache alone.
*/
class MixerKnownPluginList : public juce::KnownPluginList
{
public:
    MixerKnownPluginList();
    ~MixerKnownPluginList() override;

    /** The cache XML of the list, descriptors included. */
    std::unique_ptr<juce::XmlElement> createCacheXml() const;

    /** Replaces the list, the failed files and the descriptors with the content of a cache XML, keeping the
        document's order. An element other than "KNOWNPLUGINS" empties everything. */
    void recreateFromCacheXml (const juce::XmlElement& xml);

    /** Replaces the plug-ins with the given ones, in that order; descriptors and failed files stay. */
    void setTypesInOrder (const juce::Array<juce::PluginDescription>& types);

    /** The descriptors recorded for a plug-in; empty for none. */
    const std::vector<ParameterDescriptor>& getParameterDescriptors (const juce::PluginDescription& type) const;

    /** Reads one "PARAMETER" element. */
    static ParameterDescriptor readParameterXml (const juce::XmlElement& element);

    /** Writes one "PARAMETER" element. */
    static std::unique_ptr<juce::XmlElement> createParameterXml (const ParameterDescriptor& descriptor);

private:
    // Keyed by the framework's identifier string of the description (format, name, file and unique id).
    std::map<juce::String, std::vector<ParameterDescriptor>> descriptors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerKnownPluginList)
};
