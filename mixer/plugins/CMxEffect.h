#pragma once

#include "mixer/plugins/PluginInstancePtr.h"
#include "model/CMxBase.h"

#include <memory>

namespace juce
{
class AudioProcessor;
}

class CMxPluginHelper;

/** The mixer object of one insert slot of an input or aux bus (object type kEffect): the plug-in in the slot, its
    name, power and preset, and the slot's latency. Each parameter of the plug-in is mirrored by a child
    CMxParameter.

    The effect's plug-in sits in its parent's insert chain (CMxPluginHelper), in slot relative index + 1, and
    belongs to that chain. Assigned and off, the plug-in is in the slot without a node; assigned and on, the slot
    runs. The session element of an effect carries the plug-in's identity and state in "insert_effect"; a session
    load defers assignment and power to its end (StEffectLoader). An effect whose parent has no chain keeps its
    plug-in itself and places nothing anywhere. A change of a parameter of the plug-in refreshes the parameter
    child; the user grabbing a parameter prints "<name>" - TOUCHED, letting go "<name>" - RELEASED. Message thread
    only.
*/
class CMxEffect : public CMxBase
{
public:
    /** An empty slot: no plug-in, power and exists 0, and the root asked for a latency pass. */
    CMxEffect();

    /** Drops what a session load still holds for it, stops listening to its plug-in and deletes a plug-in it keeps
        itself; a plug-in in the chain stays there. */
    ~CMxEffect() override;

    /** Adds one new effect per insert slot of the channel's mixer (CMxBase::GetNumInsertSlots). */
    static void CreateInserts (CMxBase* channel);

    /** The plug-in, or null. */
    juce::AudioPluginInstance* GetInstance() const { return plugin; }

    /** The chain slot of the effect: relative index + 1. */
    int GetSlotIndex() const { return GetRelativeIndex() + 1; }

    /** The insert chain of the parent, found through the parent's object id; null when the parent has none. */
    CMxPluginHelper* FindHost();

    /** Replaces the parameter children with one CMxParameter per parameter of the plug-in, each with the
        descriptor the known-plug-in list holds for it. */
    void CreateParameters();

    /** The presets folder of a plug-in name. */
    static juce::File GetPresetsFolder (const juce::String& pluginName);

    /** The latency of the slot: 0 without a plug-in or with power off, else the plug-in's initial delay less the
        driver's latency for the plug-in's block size and rate (the initial delay when that is negative). */
    int GetLatency();

    /** Describes kPropPreset: {"plugin", "type": "string", "values": [{"value", "type", "locked"}...]} listing the
        preset folders and ".fxp" files of the plug-in, sorted by path. kMxErrNotFound without a plug-in. */
    int DescribePresets (char** description);

    void GetExportedProperties (std::set<int>& propertyIds) override;

protected:
    int GetProperty (int propertyId, void* value) override;
    int DescribeProperty (int propertyId, char** description) override;
    int GetPropertyDefault (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    int ReadXmlProperties (const juce::XmlElement& element) override;
    int UpgradeXml (juce::XmlElement& element) override;
    bool IsPersistentProperty (int propertyId) override;

private:
    class PluginListener;

    int StoreProperty (int propertyId, const void* value, uint32_t flags);
    int SetInstance (juce::AudioPluginInstance* newPlugin);
    int LoadPluginByName (const juce::String& name);
    int SetPower (int value);
    int LoadPreset (const juce::String& presetName);
    int DescribeLoadablePlugins (char** description);
    void SetInstanceProperty (juce::AudioPluginInstance* newPlugin);
    void StopListening();
    void NotifyAssignment();
    void RefreshParameter (juce::AudioProcessor* processor, int index);
    void PrintGesture (juce::AudioProcessor* processor, int index, const char* what);

    const std::unique_ptr<PluginListener> listener;
    juce::AudioPluginInstance* plugin = nullptr;
    PluginInstancePtr keptPlugin; // the plug-in while there is no chain to hold it
    juce::String effectName;
    int power = 0;
    int exists = 0;
    juce::String preset;

    JUCE_DECLARE_NON_COPYABLE (CMxEffect)
};
