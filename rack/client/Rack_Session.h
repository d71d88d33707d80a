#pragma once

#include "rack/client/Rack_SessionData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <set>
#include <unordered_map>

class Rack_Preferences;

/** The rack's view of the mixer session as a whole.

    Beside the mirrored values it keeps whether a mixer server is current and running, the channel and insert
    counts, the user's channel names, the plug-ins hidden from the rack's lists, the plug-in catalogue from the
    server and each mixer's multi-unit order, whose change reloads everything. It subscribes every mirrored path
    after each mixer tree, retries the connection every second while there is none, and keeps its own part in
    the rack properties file. Message thread only.
*/
class Rack_Session : public Rack_SessionData, private juce::Timer
{
public:
    static constexpr int reconnectIntervalMs = 1000; ///< how often a disconnected rack looks for its server

    /** A disconnected session of 32 channels with 8 slots each; its reconnect timer runs. */
    Rack_Session (Rack_Client& client, Rack_Preferences* preferences);
    ~Rack_Session() override;

    //==============================================================================
    /** Stores the flag, announcing a change; runs the reconnect timer while not connected. */
    void SetConnected (bool isConnected);
    bool IsConnected() const override { return connected; }
    /** True when connected and any mixer's unit is online. */
    bool IsAnyDeviceOnline() const;

    int GetNumChannels() const noexcept { return numChannels; }
    void SetNumChannels (int count) { numChannels = juce::jmax (0, count); }
    int GetNumInsertSlots() const noexcept { return numInsertSlots; }
    void SetNumInsertSlots (int count) { numInsertSlots = juce::jmax (0, count); }
    int GetNumStereoPairs() const;
    int GetNumStrips() const;
    int GetNumStripsInBank() const;
    int GetNumUsedInserts (int channel) const;
    /** "5-6. Vocals": the channel's number (counted on from the MADI block on MADI units), the pair's second
        number, and the user's name. */
    juce::String GetChannelLabel (int channel) const;

    juce::String GetChannelName (int channel) const;
    /** Stores a channel name (kept only in the rack) and announces it. */
    void SetChannelName (int channel, const juce::String& name);

    bool IsPlugInShown (const juce::String& name) const { return hiddenPlugIns.count (name) == 0; }
    void SetPlugInShown (const juce::String& name, bool shown);
    /** Reads the plug-in list reply into the catalogue: one entry per (category, full plug-in name). */
    void SetPlugInCatalogue (const juce::var& value);
    /** Copies the catalogue into the out-parameter (emptied first). */
    void GetPlugInCatalogue (std::multimap<juce::String, juce::String>& result) const;

    /** Writes the hidden plug-ins, channel names and channel count to the file and saves it. */
    void SaveToProperties (juce::PropertiesFile& file) const;
    /** Reads them back (64 channels when the count is absent) and subscribes everything again. */
    void LoadFromProperties (juce::PropertiesFile& file);

    //==============================================================================
    /** Subscribes every mirrored value for the current channels, inserts and mixers. */
    void MixerTreeChanged() override;
    /** Takes multi-unit orders itself; every other value goes to the mirrored values. */
    void PathChanged (const juce::String& path, const juce::var& value) override;
    std::function<void (const juce::var&)> FindTaker (const juce::String& path) override;

private:
    void timerCallback() override;

    Rack_Preferences* preferences;
    bool connected = false;
    int numChannels = 32;
    int numInsertSlots = 8;
    std::map<int, juce::String> channelNames;
    std::set<juce::String> hiddenPlugIns;
    std::multimap<juce::String, juce::String> catalogue;
    std::unordered_map<juce::String, int> multiUnitOrders; // PathChanged's own paths, which no store takes

    JUCE_DECLARE_NON_COPYABLE (Rack_Session)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Whether the reconnect timer runs. */
    bool IsReconnecting() const { return isTimerRunning(); }
};
