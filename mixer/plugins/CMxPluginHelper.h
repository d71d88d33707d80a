#pragma once

#include "mixer/plugins/CMxPluginHelperGraph.h"
#include "mixer/plugins/PluginInstancePtr.h"
#include "platform/plugins/VexaHostCallback.h"
#include "platform/plugins/VexaVendorRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

/** The plug-in chain of one input or aux bus: a fixed number of slots (slot 0 the channel plug-in, the slots from
    1 on the insert effects), each holding a plug-in that the chain owns and, while the slot is enabled, a node in
    the chain's graph.

    The plug-ins process audio on the unit's DSP, never here. The chain keeps their order so each can ask which
    plug-ins run before and after it ('CHGN'), tells each about its channel and unit ('CHGM'), resumes and
    suspends them with the session's sample rate and block size, tells them when the chain changes ('CHCC') and
    passes them the tempo. It also writes and reads the plug-in state element that sessions, presets and copy and
    paste carry.

    The owning channel (an input or aux bus) derives from this class beside CMxBase, answers
    GetOnlineDeviceHwID, and keeps the chain's sample rate, block size, channel count, tempo, marking mode and sync
    channel index current. Its channel plug-in goes into slot 0 with SetSlotPlugin and EnableSlot; an insert effect
    whose parent is the channel finds the chain by dynamic_cast. A parameter change of a plug-in in a chain marks
    the session modified while the mixer runs. Message thread only; the plug-ins' requests are answered on the
    thread they ask from, without locking.
*/
class CMxPluginHelper : private VexaHostCallback
{
public:
    /** The slots of an input's or aux bus's chain: the channel plug-in and 8 inserts. */
    static constexpr int kChannelSlots = 9;

    /** The node ids of the chain's input and output ends. */
    static constexpr int kInputNodeId = 1;
    static constexpr int kOutputNodeId = 2;

    /** A chain of empty slots, with the root's sample rate, block size and tempo (44100 Hz, 512 samples and
        120 BPM without a root that has them), mono, marking the first enabled plug-in, and rebuilt. */
    explicit CMxPluginHelper (int slotCount);

    /** Stops listening to its plug-ins, stops, leaves any batch for good, and deletes every plug-in after closing
        the editors that show it. */
    ~CMxPluginHelper() override;

    //==============================================================================
    /** Connects the enabled slots in slot order between the input and output ends, marks the first (or, with
        marking mode false, the last) enabled plug-in, resumes the plug-ins with the chain's settings, sends the
        tempo and sets running. Inside a batch that holds the chain, only counts down (StPluginHelperBatch). */
    void Rebuild();

    /** Clears running, suspends the plug-ins, removes every connection and tells the plug-ins the chain changed.
        Inside a batch, only the first stop of the chain happens. */
    void Stop();

    /** Puts a plug-in into a slot, disabled (no node). The chain takes the plug-in and points its requests at
        itself. The slot's previous plug-in is deleted (after its editors close), or, with keepOld, handed back to
        the caller; either way the chain stops listening to it. With restart the chain is stopped first and
        rebuilt after. A plug-in for a slot out of range is deleted. */
    PluginInstancePtr SetSlotPlugin (PluginInstancePtr plugin, int slot, bool restart, bool keepOld);

    /** SetSlotPlugin with no plug-in. */
    PluginInstancePtr ClearSlot (int slot, bool restart, bool keepOld);

    /** Gives the plug-in of a slot a node (the slot runs) and rebuilds; nothing for a slot out of range, an empty
        slot or a slot that already runs. */
    void EnableSlot (int slot);

    /** Takes the node of a slot away (its plug-in stays) and rebuilds; nothing for a slot out of range or an empty
        slot. */
    void DisableSlot (int slot);

    /** Stores the delay-compensation group (stopping the chain first) and rebuilds when asked; nothing when the
        group is unchanged. */
    void SetDelayCompGroup (int group, bool rebuild);

    /** While running, lets every enabled plug-in process one block of the chain's (silent) buffer, in slot order. */
    void ProcessPlugins();

    /** Writes the chain's tempo into the host time information the plug-ins share, with the flags transport
        playing and tempo valid. */
    void SendTempo();

    /** Asks the plug-in of slot 0 query 506 with value 1: true when its delay compensation is exceeded. */
    bool IsDelayCompExceeded();

    /** Answers 'CHGM': fills the PluginHostInfo at record for the asking plug-in; 0 for a null record or a size
        below 56, else 1. */
    int GetHostInfo (juce::AudioPluginInstance* asking, void* record);

    /** Answers 'CHGN': fills the PluginNeighbourInfo at record for the asking plug-in; 0 for a null record or a size
        below 64, else 1. */
    int GetNeighbourInfo (juce::AudioPluginInstance* asking, void* record);

    /** The unit hardware id of the owning channel's mixer while the unit is online, else 0. */
    virtual uint64_t GetOnlineDeviceHwID() = 0;

    //==============================================================================
    /** Writes a plug-in's identity and state into the caller's element: attribute "version" 1, then the children
        "plugin_unique_id" (lower-case hexadecimal), "plugin_name" and "plugin_state" (the framework's base-64 form
        of getStateInformation). Nothing when either is null. */
    static void SavePluginState (juce::AudioPluginInstance* plugin, juce::XmlElement* element);

    /** A new plug-in from a state element (version 1 only): an embedded plug-in description, then
        "plugin_id_string", then "plugin_unique_id" name it, and it is created only when it matches a known
        plug-in; its state is then restored from the element. Null when nothing matches. */
    static PluginInstancePtr CreatePluginFromXml (const juce::XmlElement& element);

    /** Hands the state in the element's "plugin_state" to the plug-in; nothing when either is missing or the text
        does not decode. */
    static void RestorePluginState (juce::AudioPluginInstance* plugin, const juce::XmlElement& element);

    /** Deletes a plug-in after closing every editor that shows it. */
    static void DeletePlugin (juce::AudioPluginInstance* plugin);

    /** The name of a plug-in; empty for null. */
    static juce::String GetPluginName (const juce::AudioPluginInstance* plugin);

    /** Sets the normalized value of a plug-in's first parameter; nothing when it has none. */
    static void SetFirstParameterValue (juce::AudioPluginInstance& plugin, float value);

    /** Hands a channel's host interface to a DSP plug-in that works as a custom preamp ('CHSP' answered 1 or 2
        with a non-zero result, then 'CHPI'): true when it took it. Any other plug-in gets nothing: false. */
    static bool OfferPreampInterface (juce::AudioPluginInstance& plugin, PreampHostInterface& preampHost);

    /** The initial delay in samples a DSP plug-in's effect record gives; 0 for a plug-in of another format. */
    static int GetEffectInitialDelay (juce::AudioPluginInstance& plugin);

    //==============================================================================
    /** The plug-in of a slot; null for an empty slot or one out of range. */
    juce::AudioPluginInstance* GetSlotPlugin (int slot) const;

    /** The number of slots. */
    int GetSlotCount() const { return slotCount; }

    /** True from a rebuild to the next stop. */
    bool IsRunning() const { return running; }

    /** The chain's graph; an owner that swaps its channel plug-in silently sets suppressChainNotices around it. */
    CMxPluginHelperGraph& GetGraph() { return graph; }

    /** The sample rate the plug-ins are resumed with. */
    double GetSampleRate() const { return sampleRate; }
    void SetSampleRate (double rate) { sampleRate = rate; }

    /** 1 for a mono channel, 2 for a stereo one; the owner rebuilds after changing it. */
    int GetChannelCount() const { return channelCount; }
    void SetChannelCount (int count) { channelCount = count; }

    void SetTempo (float beatsPerMinute) { tempo = beatsPerMinute; }

    void SetMarkFirstEnabled (bool first) { markFirstEnabled = first; }

    void SetSyncChannelIndex (int index) { syncChannelIndex = index; }

    /** The delay-compensation group (0 at first), reported in 'CHGM'. */
    int GetDelayCompGroup() const { return delayCompGroup; }

private:
    struct Slot
    {
        PluginInstancePtr plugin;
        int nodeId = 0; // 0 while the slot is disabled
    };

    bool IsUsableSlot (int slot) const;
    void Detach (juce::AudioPluginInstance& plugin);
    void Connect (int source, int destination);
    void ApplyPlayConfig (juce::AudioProcessor& processor) const;

    juce::pointer_sized_int getHostInfo (juce::AudioPluginInstance& asking, void* record) override;
    juce::pointer_sized_int getNeighbourInfo (juce::AudioPluginInstance& asking, void* record) override;

    CMxPluginHelperGraph graph;
    double sampleRate;
    int blockSize;
    int channelCount = 1;
    float tempo;
    juce::AudioPluginInstance* markedPlugin = nullptr;
    bool markFirstEnabled = true;
    const int slotCount;
    juce::AudioBuffer<float> scratchBuffer { 1, 0 };
    juce::MidiBuffer midiBuffer;
    bool running = false;
    std::vector<Slot> slots;
    int lastNodeId = kOutputNodeId;
    int syncChannelIndex = 32;
    int delayCompGroup = 0;

    JUCE_DECLARE_NON_COPYABLE (CMxPluginHelper)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Asks the plug-in of a slot query 506 with value 0: true when it answers yes. False for a slot out of range
        or empty. */
    bool QuerySlotPlugin (int slot);
    /** True when the slot's plug-in has a node (the slot runs). */
    bool IsSlotEnabled (int slot) const;
    /** The plug-in the last rebuild marked; null when none is enabled. */
    juce::AudioPluginInstance* GetMarkedPlugin() const { return markedPlugin; }
    /** The block size the plug-ins are resumed with. */
    int GetBlockSize() const { return blockSize; }
    /** The tempo SendTempo passes on. */
    float GetTempo() const { return tempo; }
    /** Marking mode: true marks the first enabled plug-in, false the last. */
    bool GetMarkFirstEnabled() const { return markFirstEnabled; }
    /** The channel's DSP sync channel index (32 at first), reported in 'CHGM'. */
    int GetSyncChannelIndex() const { return syncChannelIndex; }
};
