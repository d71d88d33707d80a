#pragma once

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_Path_Listener.h"

#include <map>
#include <utility>
#include <vector>

class Rack_SessionData;

/** The presets of plug-ins and of channel strips as the mixer server reports them, loading a preset into a
    channel or an insert slot, and the preset file operations (save as, move or rename, delete).

    The server keeps the preset files; the rack sees them only through the "Preset" property of channels and
    insert effects, whose description names the plug-in it belongs to ("Channel Strip" for a channel) and lists
    its presets. Lists are cached per plug-in and change only when the server reports a different list, which
    the listeners (Rack_Presets_Listener) then hear of. One instance serves every window. Message thread only.
*/
class Rack_Presets : public Rack_Path_Listener, public Rack_Broadcaster
{
public:
    /** The name channel-strip presets are listed under. */
    static constexpr const char* channelStripName = "Channel Strip";

    /** A model reading the slots' effect names from the session's mirror. */
    Rack_Presets (Rack_Client& client, Rack_SessionData& session);

    //==============================================================================
    /** The channel-strip preset last loaded into the channel from this rack; empty for none. */
    juce::String GetChannelPreset (int channel) const;
    /** The preset last loaded into the slot from this rack; empty for none. */
    juce::String GetInsertPreset (int channel, int slot) const;
    /** Looks a preset up in the plug-in's cached list without regard to case; true with its locked flag when
        found. */
    bool FindPreset (const juce::String& plugInName, const juce::String& presetName, bool& locked) const;

    /** Fills the list from the cached channel-strip presets, then asks the server for a fresh list. */
    void GetChannelStripPresets (int channel, Rack_FileList& list);
    /** Fills the list from the cached presets of the slot's plug-in and asks for a fresh list; nothing for an
        empty slot. */
    void GetInsertPresets (int channel, int slot, Rack_FileList& list);
    /** The same for a named plug-in. */
    void GetPlugInPresets (int channel, int slot, const juce::String& plugInName, Rack_FileList& list);

    /** Loads a channel-strip preset into the channel (an empty name forgets the remembered one). */
    void SetChannelPreset (int channel, const juce::String& presetName);
    /** Loads a preset into the slot's plug-in (an empty name forgets the remembered one). */
    void SetInsertPreset (int channel, int slot, const juce::String& presetName);

    /** Saves the channel as a channel-strip preset (the name may carry a folder part). */
    void SaveChannelStripPreset (int channel, const juce::String& presetName);
    /** Saves the slot's plug-in as a preset (the name may carry a folder part). */
    void SaveInsertPreset (int channel, int slot, const juce::String& presetName);
    /** Gives a preset a new name or moves it into or out of a folder. */
    void MovePreset (const juce::String& plugInName, const juce::String& oldName, const juce::String& newName);
    /** The same, for callers that move a preset between folders. */
    void MovePresetTo (juce::String plugInName, juce::String oldName, juce::String newName);
    /** Deletes a preset. */
    void DeletePreset (const juce::String& plugInName, const juce::String& presetName);

    /** Tells every listener that the plug-in's list changed. */
    void NotifyPresetsChanged (const juce::String& plugInName);

    /** The cached list of a plug-in; null when none arrived yet. */
    const std::vector<Rack_FileList::Entry>* GetCachedList (const juce::String& plugInName) const;

    //==============================================================================
    /** Takes a "Preset" description: stores and announces the list when it is new or its names changed. */
    void PathChanged (const juce::String& path, const juce::var& value) override;
    /** Drops every subscription; the cached lists and names stay. */
    void MixerTreeChanged() override;

private:
    void FillFromCache (const juce::String& plugInName, Rack_FileList& list) const;
    void Request (const juce::String& propertyPath);

    Rack_SessionData& session;
    std::map<std::pair<int, int>, juce::String> insertPresets;
    std::map<int, juce::String> channelPresets;
    std::map<juce::String, std::vector<Rack_FileList::Entry>> presetLists;

    JUCE_DECLARE_NON_COPYABLE (Rack_Presets)
};
