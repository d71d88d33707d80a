#pragma once

#include "VexaHostCallback.h"
#include "VexaPluginManifest.h"
#include "VexaPluginState.h"
#include "VexaVendorRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>
#include <vector>

class VexaPluginParameter;

/** One instance of a DSP plug-in: parameters, programs, state, latency and editor from its bundle's manifest,
    plus the vendor-specific calls between the host and the plug-in.

    The audio itself runs on the interface's DSP, so processBlock passes its buffer through untouched; it only
    counts the calls. Everything but processBlock runs on the message thread unless said otherwise.

    Vendor-specific interface (reach it from a juce::AudioProcessor with VexaPluginInstance::from; any other
    processor answers nothing):
    - vendorSpecific: the host's calls to the plug-in, answered as the manifest's "vendor" object says:
      query 506 (value 0 channel-plug-in query, value 1 delay compensation exceeded; 32-bit answer),
      'CHSP' (64-bit answer), 'CHPI' (keeps a copy of the PreampHostInterface), 'CHCC' (notes the change count).
    - chainChanged: sends 'CHCC' with a change count.
    - setEditKnobMode: the edit-knob mode (dispatcher opcode 61); createEditor sends VexaHost's mode first.
    - getEffect, getHostTimeInfo: the plug-in's effect record and the host's shared time information.
    - setHostCallback and callHost: the plug-in's own requests 'CHGM' and 'CHGN' to its host. The plug-in asks
      both whenever it is resumed (prepareToPlay), to learn its unit, channels and neighbours.
*/
class VexaPluginInstance : public juce::AudioPluginInstance
{
public:
    /** Makes the plug-in a manifest describes; description is what fillInPluginDescription hands out. */
    VexaPluginInstance (const VexaPluginManifest& manifest, const juce::PluginDescription& description);

    ~VexaPluginInstance() override;

    /** The instance behind a processor, or null when the processor is no DSP plug-in of this format. */
    static VexaPluginInstance* from (juce::AudioProcessor* processor);

    /** The manifest the plug-in was made from. */
    const VexaPluginManifest& getManifest() const { return manifest; }

    /** The plug-in's 32-bit unique id. */
    int32_t getUniqueId() const { return manifest.uniqueId; }

    //==============================================================================
    /** Reads a bank chunk (as getStateInformation writes it); on failure nothing changes. Unknown parameter ids
        in the chunk are ignored, and parameters the chunk does not list keep their values. */
    juce::Result loadState (const void* data, size_t size);

    /** Reads a program chunk (as getCurrentProgramStateInformation writes it) into the current program; on
        failure nothing changes. */
    juce::Result loadProgramState (const void* data, size_t size);

    /** Gives a program a name and one normalized value per parameter; the current program's values take effect
        at once. Fails, changing nothing, for a bad index or a wrong value count. */
    juce::Result setProgramData (int programIndex, const juce::String& name, const std::vector<float>& values);

    /** The normalized values of the parameters, in index order. */
    std::vector<float> getParameterValues() const;

    /** The ids of the parameters, in index order. */
    juce::StringArray getParameterIds() const;

    //==============================================================================
    /** A vendor-specific call from the host (dispatcher opcode 50): the result, 0 when the plug-in does not
        handle the index or the pointer it needs is null. May be called on any thread. */
    juce::pointer_sized_int vendorSpecific (int32_t index, juce::pointer_sized_int value, void* ptr, float opt);

    /** Tells the plug-in its chain changed ('CHCC' with the change count). */
    void chainChanged (int changeCount);

    /** The edit-knob mode sent to the plug-in (dispatcher opcode 61). */
    void setEditKnobMode (int mode);

    /** The plug-in's effect record; its initial delay is the plug-in's latency. */
    VexaEffectRecord* getEffect() { return &effect; }

    /** The host's time information, shared by every plug-in. */
    VexaHostTimeInfo* getHostTimeInfo();

    /** Sets what answers the plug-in's own requests; the host keeps it alive while it is set (null clears). */
    void setHostCallback (VexaHostCallback* callback);

    /** A vendor-specific request from the plug-in to its host (host opcode 35): 'CHGM' and 'CHGN' go to the host
        callback; without one, and for any other index, the answer is 0. */
    juce::pointer_sized_int callHost (int32_t index, juce::pointer_sized_int value, void* ptr, float opt);

    /** Asks the host for its 'CHGM' record; empty when the host refused. */
    std::optional<PluginHostInfo> requestHostInfo();

    /** Asks the host for its 'CHGN' record; empty when the host refused. */
    std::optional<PluginNeighbourInfo> requestNeighbourInfo();

    //==============================================================================

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    /** Sends the edit-knob mode, then has VexaHost's maker make the editor at the manifest's size; null when the
        manifest gives no editor or no maker is installed. */
    juce::AudioProcessorEditor* createEditor() override;
    /** True when the manifest gives an editor size. */
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    void storeLiveValues();
    void applyLiveValues (const std::vector<float>& values);
    juce::Result checkUniqueId (int32_t found) const;

    const VexaPluginManifest manifest;
    const juce::PluginDescription description;
    std::vector<VexaPluginParameter*> parameters;
    std::vector<VexaPluginState::Program> programs;
    int currentProgram = 0;
    juce::String lastStateError;

    VexaEffectRecord effect;
    std::optional<int32_t> channelQueryAnswer;
    std::optional<int32_t> delayCompAnswer;
    std::optional<int64_t> preampSupportAnswer;
    std::optional<PreampHostInterface> preampHost;
    std::atomic<int> lastChainChangeCount { -1 };
    std::atomic<int> chainChangeNotices { 0 };
    std::atomic<int> editKnobMode { -1 };
    VexaHostCallback* hostCallback = nullptr;
    std::optional<PluginHostInfo> lastHostInfo;
    std::optional<PluginNeighbourInfo> lastNeighbourInfo;
    juce::CriticalSection answerLock;

    std::atomic<bool> resumed { false };
    std::atomic<int> prepareCount { 0 };
    std::atomic<int> releaseCount { 0 };
    std::atomic<int> processCount { 0 };
    std::optional<bool> pluginBarAtCreation;
    std::optional<bool> pluginBarAtEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginInstance)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Why the last setStateInformation or setCurrentProgramStateInformation refused its data; empty when it
        succeeded. */
    juce::String getLastStateError() const { return lastStateError; }
    /** Changes an answer to query 506 (value 0 or 1); an empty answer makes the plug-in ignore that query. */
    void setQueryAnswer (int queryValue, std::optional<int32_t> answer);
    /** The last edit-knob mode the plug-in received; empty when none came yet. */
    std::optional<int> getReceivedEditKnobMode() const;
    /** What answers the plug-in's own requests, or null. */
    VexaHostCallback* getHostCallback() const { return hostCallback; }
    /** What the host answered to 'CHGM' at the last resume; empty when it refused or no resume came yet. */
    const std::optional<PluginHostInfo>& getLastHostInfo() const { return lastHostInfo; }
    /** What the host answered to 'CHGN' at the last resume; empty when it refused or no resume came yet. */
    const std::optional<PluginNeighbourInfo>& getLastNeighbourInfo() const { return lastNeighbourInfo; }
    /** The interface a custom-preamp host handed over with 'CHPI', or null. */
    const PreampHostInterface* getPreampHostInterface() const;
    /** The change count of the last 'CHCC'; -1 before the first. */
    int getLastChainChangeCount() const { return lastChainChangeCount; }
    /** How many 'CHCC' notices arrived. */
    int getChainChangeNoticeCount() const { return chainChangeNotices; }
    /** Changes the plug-in's latency (its initial delay), as a plug-in does when its settings need more time. */
    void setInitialDelay (int samples);
    /** True between a resume (prepareToPlay) and a suspend (releaseResources). */
    bool isResumed() const { return resumed; }
    /** How often the plug-in was resumed. */
    int getPrepareCount() const { return prepareCount; }
    /** How often the plug-in was suspended. */
    int getReleaseCount() const { return releaseCount; }
    /** How many blocks the plug-in processed. */
    int getProcessCount() const { return processCount; }
    /** The "PluginBarDisabled" setting the plug-in saw while it was made; empty without a reader (VexaHost). */
    std::optional<bool> getPluginBarSettingAtCreation() const { return pluginBarAtCreation; }
    /** The "PluginBarDisabled" setting the plug-in saw while its last editor was made; empty when none was made
        or there is no reader. */
    std::optional<bool> getPluginBarSettingAtEditor() const { return pluginBarAtEditor; }
};
