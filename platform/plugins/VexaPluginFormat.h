#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VexaPluginInstance;

/** The format of the DSP plug-ins: bundles "<name>.vst" in the plug-ins folder, each a folder with a manifest
    (see VexaPluginManifest). Scanning reads manifests only; no code is ever loaded from a bundle.

    The format's name is "VST", the name the plug-in list cache and identifier strings carry for these plug-ins.
    A bundle that cannot be read is skipped with its reason: the reason is kept (getSkippedBundles) and printed as
    a trace line. A plug-in's description has its bundle folder's full path as file, the manifest's time as file
    time, and the manifest's 32-bit unique id as both uniqueId and deprecatedUid.

    Instances are created synchronously on any thread; creation re-reads the manifest and refuses a description
    whose bundle now holds a plug-in with another unique id.
*/
class VexaPluginFormat : public juce::AudioPluginFormat
{
public:
    /** The name of the format, as descriptions carry it. */
    static const juce::String formatName;

    VexaPluginFormat();
    ~VexaPluginFormat() override;

    /** Reads a bundle into a description; fails with the reason when the bundle cannot be used. */
    static juce::Result describeBundle (const juce::File& bundle, juce::PluginDescription& result);

    /** Creates an instance from a description at once; null with the reason in error when it cannot. */
    static std::unique_ptr<VexaPluginInstance> createInstance (const juce::PluginDescription& description,
                                                               double sampleRate, int blockSize, juce::String& error);

    /** The bundles that scans skipped, each with its reason (full path -> reason). A bundle scanned again
        successfully leaves the list. */
    juce::StringPairArray getSkippedBundles() const;

    //==============================================================================
    juce::String getName() const override;
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                              const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning (const juce::PluginDescription& description) override;
    bool doesPluginStillExist (const juce::PluginDescription& description) override;
    bool canScanForPlugins() const override;
    bool isTrivialToScan() const override;

    /** The plug-ins folder. */
    juce::FileSearchPath getDefaultLocationsToSearch() override;
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override;
    /** The bundles ("*.vst" entries) in the folders, sorted by path; hidden entries are left out. Recursion
        descends into plain folders, never into bundles or through symbolic links. */
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& directoriesToSearch, bool recursive,
                                             bool allowPluginsWhichRequireAsynchronousInstantiation = false) override;

protected:
    void createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                               int initialBufferSize, PluginCreationCallback callback) override;

private:
    juce::CriticalSection skippedLock;
    juce::StringPairArray skipped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginFormat)
};
