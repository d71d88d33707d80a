#pragma once

#include "rack/client/Rack_Broadcaster.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

/** The rack's user preferences, kept in the rack properties file "QX Rack".

    Every setter stores its value under the key's rule and announces the key's index to the listeners
    (Rack_Preferences_Listener), also when the value did not change. The three MIDI numbers are atomic, since the
    MIDI input thread reads them; everything else belongs to the message thread.
*/
class Rack_Preferences : public Rack_Broadcaster
{
public:
    /** The key indexes listeners hear; index 4 is not used, and safe mode and time-out share 11. */
    enum Key
    {
        kChannelsPerGroup = 0,
        kMonitorEmulation = 1,
        kColumnLocation = 2,
        kInfoLocation = 3,
        kNetworkID = 5,
        kShowOnAllMonitors = 6,
        kMIDIInputName = 7,
        kMIDIInputChannel = 8,
        kMIDITapTempoSource = 9,
        kMIDITapTempoValue = 10,
        kSafeMode = 11,
        kTimeoutSeconds = 11
    };

    /** "Monitor Emulation": the screen the window content is laid out for, centred in the window. */
    enum MonitorEmulation
    {
        kEmulationOff = 1,
        kEmulationPortrait = 2,  ///< 768 x 1024
        kEmulationLandscape = 3, ///< 1024 x 768
        kEmulation1366x768 = 4,
        kEmulation1440x900 = 5,
        kEmulation1024x768 = 6
    };

    /** "Column Location": the side of the window the channel column stands on. */
    enum ColumnLocation
    {
        kColumnLeft = 1,
        kColumnRight = 2
    };

    /** "Info Location": the edge of the window the info strip runs along. */
    enum InfoLocation
    {
        kInfoTop = 1,
        kInfoBottom = 2
    };

    /** "MIDI Tap Tempo Source": the messages that tap the tempo; other values tap nothing. */
    enum TapTempoSource
    {
        kTapNote = 1,
        kTapController = 2
    };

    Rack_Preferences() = default;
    virtual ~Rack_Preferences() = default;

    int GetChannelsPerGroup() const noexcept { return channelsPerGroup; }
    int GetMonitorEmulation() const noexcept { return monitorEmulation; }
    int GetColumnLocation() const noexcept { return columnLocation; }
    int GetInfoLocation() const noexcept { return infoLocation; }
    const juce::String& GetNetworkID() const noexcept { return networkID; }
    bool GetShowOnAllMonitors() const noexcept { return showOnAllMonitors; }
    const juce::String& GetMIDIInputName() const noexcept { return midiInputName; }
    int GetMIDIInputChannel() const noexcept { return midiInputChannel.load(); }
    int GetMIDITapTempoSource() const noexcept { return midiTapTempoSource.load(); }
    int GetMIDITapTempoValue() const noexcept { return midiTapTempoValue.load(); }
    bool GetSafeMode() const noexcept { return safeMode; }
    int GetTimeoutSeconds() const noexcept { return timeoutSeconds; }

    /** Strips per bank; a value of 0 or less is ignored (no change, no announcement). */
    void SetChannelsPerGroup (int value);
    void SetMonitorEmulation (int value);
    /** A ColumnLocation; anything else becomes kColumnLeft. */
    void SetColumnLocation (int value);
    /** An InfoLocation; anything else becomes kInfoBottom. */
    void SetInfoLocation (int value);
    void SetNetworkID (const juce::String& value);
    void SetShowOnAllMonitors (bool value);
    void SetMIDIInputName (const juce::String& value);
    /** Clamped to 1..16. */
    void SetMIDIInputChannel (int value);
    void SetMIDITapTempoSource (int value);
    /** Clamped to 0..127. */
    void SetMIDITapTempoValue (int value);
    void SetSafeMode (bool value);
    /** Values below 1 become 1. */
    void SetTimeoutSeconds (int value);

    /** Tells every listener that the key changed. */
    void NotifyChanged (int key);

    /** Writes every preference to the file and saves it at once. */
    void Save (juce::PropertiesFile& file) const;
    /** Reads every preference (defaults for absent keys), announcing each key as it is set. */
    void Load (juce::PropertiesFile& file);

private:
    int channelsPerGroup = 16;
    int monitorEmulation = kEmulationOff;
    int columnLocation = kColumnLeft;
    int infoLocation = kInfoBottom;
    juce::String networkID;
    bool showOnAllMonitors = true;
    juce::String midiInputName;
    std::atomic<int> midiInputChannel { 1 };
    std::atomic<int> midiTapTempoSource { kTapNote };
    std::atomic<int> midiTapTempoValue { 64 };
    bool safeMode = false;
    int timeoutSeconds = 6;
};
