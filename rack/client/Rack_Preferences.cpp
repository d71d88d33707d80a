/*
 * Holds the rack's settings in memory, guards their ranges and moves them to and from a properties
 * file. Each setter stores first and then goes through NotifyChanged, so a listener that reads
 * back through the getters finds the new value. Load runs stored values through these same
 * setters, so a hand-edited file meets the same limits as a call from the program. Save writes the
 * members as they stand and announces nothing.
 */
#include "Rack_Preferences.h"

#include "rack/client/Rack_Preferences_Listener.h"
#include "rack/client/Rack_Values.h"
#include "platform/files/SettingsFile.h"

namespace
{
// These strings are the keys in the properties file, shared by Save and Load. Changing one orphans
// the value users have already stored under the old text.
const char* const channelsPerGroupKey = "Channels Per Group";
const char* const monitorEmulationKey = "Monitor Emulation";
const char* const columnLocationKey = "Column Location";
const char* const infoLocationKey = "Info Location";
const char* const networkIDKey = "Network ID";
const char* const showOnAllMonitorsKey = "Show On All Monitors";
const char* const midiInputNameKey = "MIDI Input Name";
const char* const midiInputChannelKey = "MIDI Input Channel";
const char* const midiTapTempoSourceKey = "MIDI Tap Tempo Source";
const char* const midiTapTempoValueKey = "MIDI Tap Tempo Value";
const char* const safeModeKey = "Safe Mode";
const char* const timeoutSecondsKey = "Timeout Seconds";
} // namespace

void Rack_Preferences::SetChannelsPerGroup (int value)
{
    if (value <= 0)
        return;

    channelsPerGroup = value;
    NotifyChanged (kChannelsPerGroup);
}

void Rack_Preferences::SetMonitorEmulation (int value)
{
    // Stored without a range check, so GetMonitorEmulation can return a number that is no
    // MonitorEmulation.
    monitorEmulation = value;
    NotifyChanged (kMonitorEmulation);
}

void Rack_Preferences::SetColumnLocation (int value)
{
    // Out-of-range values fall back to a fixed side instead of being refused: 0 or 3 becomes 1
    // (kColumnLeft), and the change is still announced.
    columnLocation = value == kColumnLeft || value == kColumnRight ? value : kColumnLeft;
    NotifyChanged (kColumnLocation);
}

void Rack_Preferences::SetInfoLocation (int value)
{
    infoLocation = value == kInfoTop || value == kInfoBottom ? value : kInfoBottom;
    NotifyChanged (kInfoLocation);
}

void Rack_Preferences::SetNetworkID (const juce::String& value)
{
    networkID = value;
    NotifyChanged (kNetworkID);
}

void Rack_Preferences::SetShowOnAllMonitors (bool value)
{
    showOnAllMonitors = value;
    NotifyChanged (kShowOnAllMonitors);
}

void Rack_Preferences::SetMIDIInputName (const juce::String& value)
{
    midiInputName = value;
    NotifyChanged (kMIDIInputName);
}

void Rack_Preferences::SetMIDIInputChannel (int value)
{
    // MIDI channels are counted from 1 here, so 0 becomes 1 and 17 becomes 16.
    midiInputChannel = juce::jlimit (1, 16, value);
    NotifyChanged (kMIDIInputChannel);
}

void Rack_Preferences::SetMIDITapTempoSource (int value)
{
    midiTapTempoSource = value;
    NotifyChanged (kMIDITapTempoSource);
}

void Rack_Preferences::SetMIDITapTempoValue (int value)
{
    midiTapTempoValue = juce::jlimit (0, 127, value);
    NotifyChanged (kMIDITapTempoValue);
}

void Rack_Preferences::SetSafeMode (bool value)
{
    safeMode = value;
    NotifyChanged (kSafeMode);
}

void Rack_Preferences::SetTimeoutSeconds (int value)
{
    timeoutSeconds = juce::jmax (1, value);
    NotifyChanged (kTimeoutSeconds);
}

// Listeners get only the index and must fetch the value themselves. Index 11 does not tell safe
// mode from the time-out, so a listener interested in either has to read both.
void Rack_Preferences::NotifyChanged (int key)
{
    CallListeners<Rack_Preferences_Listener> ([key] (Rack_Preferences_Listener& listener)
                                              { listener.preferenceChanged (key); });
}

//==============================================================================
void Rack_Preferences::Save (juce::PropertiesFile& file) const
{
    file.setValue (channelsPerGroupKey, channelsPerGroup);
    file.setValue (monitorEmulationKey, monitorEmulation);
    file.setValue (columnLocationKey, columnLocation);
    file.setValue (infoLocationKey, infoLocation);
    file.setValue (networkIDKey, networkID);
    file.setValue (showOnAllMonitorsKey, showOnAllMonitors);
    file.setValue (midiInputNameKey, midiInputName);
    // The explicit load gives setValue a plain int; an atomic does not convert to a juce::var by
    // itself.
    file.setValue (midiInputChannelKey, midiInputChannel.load());
    file.setValue (midiTapTempoSourceKey, midiTapTempoSource.load());
    file.setValue (midiTapTempoValueKey, midiTapTempoValue.load());
    file.setValue (safeModeKey, safeMode);
    file.setValue (timeoutSecondsKey, timeoutSeconds);
    file.saveIfNeeded();
}

void Rack_Preferences::Load (juce::PropertiesFile& file)
{
    // Text has no keep-the-old-value fallback: for a missing key, getValue hands an empty string
    // to CutText.
    const auto text = [&file] (const char* key) { return Rack_Values::CutText (file.getValue (key)); };
    // A setting missing or holding no number (a switch: neither 1 nor 0) keeps the value it has.
    const auto number = [&file] (const char* key, int current)
    { return SettingsFile::intValue (file, key).value_or (current); };

    if (const int stored = number (channelsPerGroupKey, channelsPerGroup); stored > 0)
        SetChannelsPerGroup (stored);

    // Listeners are called between these steps. One that reads a setting further down the list
    // during its callback still sees the value from before the load.
    SetMonitorEmulation (number (monitorEmulationKey, monitorEmulation));
    SetColumnLocation (number (columnLocationKey, columnLocation));
    SetInfoLocation (number (infoLocationKey, infoLocation));
    SetNetworkID (text (networkIDKey));
    SetShowOnAllMonitors (SettingsFile::boolValue (file, showOnAllMonitorsKey).value_or (true));
    SetMIDIInputName (text (midiInputNameKey));
    SetMIDIInputChannel (number (midiInputChannelKey, midiInputChannel));
    SetMIDITapTempoSource (number (midiTapTempoSourceKey, midiTapTempoSource));
    SetMIDITapTempoValue (number (midiTapTempoValueKey, midiTapTempoValue));
    SetSafeMode (SettingsFile::boolValue (file, safeModeKey).value_or (safeMode));
    SetTimeoutSeconds (number (timeoutSecondsKey, timeoutSeconds));
}
