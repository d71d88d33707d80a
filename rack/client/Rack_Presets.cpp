/*
 * Keeps a cache of preset lists per plug-in name and sends preset commands to the mixer server. A
 * caller asking for a list gets the cached one at once, while Request subscribes to the preset
 * property and reads it; the answer comes later through PathChanged, which updates the cache and
 * tells the listeners. Loading a preset sets a value on the mixer and remembers the name per
 * channel or slot. Saving, moving and deleting only post a command and leave the cache alone, so
 * their effect shows once the server reports a new list.
 */
#include "Rack_Presets.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Presets_Listener.h"
#include "rack/client/Rack_SessionData.h"
#include "rack/client/Rack_Values.h"

namespace
{
// Compares names position by position, so the same names in another order count as a different
// list. The size test comes first because the loop indexes both lists with one counter.
bool HaveSameNames (const std::vector<Rack_FileList::Entry>& a, const std::vector<Rack_FileList::Entry>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name)
            return false;

    return true;
}
} // namespace

// The session is held by reference and must outlive this object.
Rack_Presets::Rack_Presets (Rack_Client& client, Rack_SessionData& sessionToUse)
    : Rack_Path_Listener (client)
    , session (sessionToUse)
{
}

//==============================================================================
juce::String Rack_Presets::GetChannelPreset (int channel) const
{
    const auto found = channelPresets.find (channel);
    return found != channelPresets.end() ? found->second : juce::String();
}

juce::String Rack_Presets::GetInsertPreset (int channel, int slot) const
{
    const auto found = insertPresets.find ({ channel, slot });
    return found != insertPresets.end() ? found->second : juce::String();
}

// Writes locked only when it returns true, so the caller must not read it after false. False
// covers both an unknown name and a plug-in whose list has not arrived yet. The first match wins.
bool Rack_Presets::FindPreset (const juce::String& plugInName, const juce::String& presetName, bool& locked) const
{
    const auto* list = GetCachedList (plugInName);

    if (list == nullptr)
        return false;

    const auto wanted = presetName.toUpperCase();

    for (const auto& entry : *list)
    {
        if (entry.name.toUpperCase() == wanted)
        {
            locked = entry.locked;
            return true;
        }
    }

    return false;
}

// The pointer leads into the map. Lists of other plug-ins can arrive without disturbing it, but a
// new list for the same plug-in replaces the entries behind it, so don't hold on to entries or
// iterators across PathChanged.
const std::vector<Rack_FileList::Entry>* Rack_Presets::GetCachedList (const juce::String& plugInName) const
{
    const auto found = presetLists.find (plugInName);
    return found != presetLists.end() ? &found->second : nullptr;
}

//==============================================================================
void Rack_Presets::FillFromCache (const juce::String& plugInName, Rack_FileList& list) const
{
    // With nothing cached the caller's list is set to an empty one, so it does not go on showing
    // another plug-in's presets.
    const auto* cached = GetCachedList (plugInName);
    list.SetFromList (cached != nullptr ? *cached : std::vector<Rack_FileList::Entry>());
}

void Rack_Presets::Request (const juce::String& propertyPath)
{
    // Subscribing before reading leaves no gap in which a change on the server could go unheard.
    Subscribe (propertyPath);
    Get (propertyPath);
}

void Rack_Presets::GetChannelStripPresets (int channel, Rack_FileList& list)
{
    FillFromCache (channelStripName, list);
    Request (GetMixerPaths().GetChannelPropertyPath (channel, kPropPreset));
}

void Rack_Presets::GetInsertPresets (int channel, int slot, Rack_FileList& list)
{
    const auto effectName = session.GetEffectName (channel, slot);

    // For an empty slot the caller's list is left as it was, not emptied.
    if (effectName.isNotEmpty())
        GetPlugInPresets (channel, slot, effectName, list);
}

void Rack_Presets::GetPlugInPresets (int channel, int slot, const juce::String& plugInName, Rack_FileList& list)
{
    FillFromCache (plugInName, list);
    Request (GetMixerPaths().GetEffectPropertyPath (channel, slot, kPropPreset));
}

//==============================================================================
void Rack_Presets::SetChannelPreset (int channel, const juce::String& presetName)
{
    // A load that cannot reach the mixer is not remembered as made.
    if (! GetClient().HasServer())
        return;

    // An empty name is sent to the mixer too; only the remembering differs. The name is kept as
    // soon as it is sent, without waiting for an answer.
    Set (GetMixerPaths().GetChannelValuePath (channel, kPropPreset), presetName, true);

    if (presetName.isEmpty())
        channelPresets.erase (channel);
    else
        channelPresets[channel] = presetName;
}

void Rack_Presets::SetInsertPreset (int channel, int slot, const juce::String& presetName)
{
    // A load that cannot reach the mixer is not remembered as made.
    if (! GetClient().HasServer())
        return;

    Set (GetMixerPaths().GetEffectValuePath (channel, slot, kPropPreset), presetName, true);

    // Slots are keyed by the pair of channel and slot, so slot 0 of channel 1 and slot 1 of
    // channel 0 stay apart.
    if (presetName.isEmpty())
        insertPresets.erase ({ channel, slot });
    else
        insertPresets[{ channel, slot }] = presetName;
}

void Rack_Presets::SaveChannelStripPreset (int channel, const juce::String& presetName)
{
    // The command is posted to the root; which strip to save is told by the path argument, and the
    // plug-in name decides which list the preset belongs to.
    Post ("/", MakeCommand ("saveAsPreset", { { "pluginName", channelStripName },
                                              { "path", GetMixerPaths().GetChannelPath (channel) },
                                              { "presetName", presetName } }));
}

void Rack_Presets::SaveInsertPreset (int channel, int slot, const juce::String& presetName)
{
    Post ("/", MakeCommand ("saveAsPreset", { { "pluginName", session.GetEffectName (channel, slot) },
                                              { "path", GetMixerPaths().GetEffectPath (channel, slot) },
                                              { "presetName", presetName } }));
}

void Rack_Presets::MovePreset (const juce::String& plugInName, const juce::String& oldName, const juce::String& newName)
{
    Post ("/",
          MakeCommand ("movePreset",
                       { { "pluginName", plugInName }, { "origPresetName", oldName }, { "newPresetName", newName } }));
}

void Rack_Presets::MovePresetTo (juce::String plugInName, juce::String oldName, juce::String newName)
{
    MovePreset (plugInName, oldName, newName);
}

void Rack_Presets::DeletePreset (const juce::String& plugInName, const juce::String& presetName)
{
    Post ("/", MakeCommand ("deletePreset", { { "pluginName", plugInName }, { "presetName", presetName } }));
}

void Rack_Presets::NotifyPresetsChanged (const juce::String& plugInName)
{
    CallListeners<Rack_Presets_Listener> ([&plugInName] (Rack_Presets_Listener& listener)
                                          { listener.presetsChanged (plugInName); });
}

//==============================================================================
void Rack_Presets::PathChanged (const juce::String&, const juce::var& value)
{
    if (! value.isObject())
        return;

    const auto plugInName = value.getProperty ("plugin", {}).toString();

    if (plugInName.isEmpty())
        return;

    std::vector<Rack_FileList::Entry> list;

    // If "values" is missing or is no array, the list stays empty and goes through the comparison
    // below like any other.
    if (const auto* values = value.getProperty ("values", {}).getArray())
    {
        for (const auto& element : *values)
        {
            if (! element.isObject() || ! element.hasProperty ("value"))
                continue;

            list.emplace_back (element.getProperty ("value", {}).toString(),
                               element.getProperty ("type", {}).toString() == "folder",
                               Rack_Values::ReadFlag (element.getProperty ("locked", {})));
        }
    }

    const auto found = presetLists.find (plugInName);

    // A plug-in heard of for the first time is stored and announced even with an empty list, since
    // there is nothing to compare it with.
    if (found != presetLists.end() && HaveSameNames (found->second, list))
        return;

    // Stored before the announcement, so that a listener calling GetCachedList from presetsChanged
    // gets the new list.
    presetLists[plugInName] = std::move (list);
    NotifyPresetsChanged (plugInName);
}

void Rack_Presets::MixerTreeChanged()
{
    // Nothing is subscribed again here; the next request for a list does that for the channel or
    // slot it is about.
    UnsubscribeAll();
}
