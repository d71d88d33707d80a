/*
 * Runs the rack's mixer session: the connection state, the strip layout, channel names, the
 * plug-in catalogue and the subscriptions. While disconnected, a timer keeps asking the client to
 * reconnect until SetConnected(true) stops it. MixerTreeChanged drops the subscriptions and builds
 * them anew from the channel count and the mixers, and LoadFromProperties ends with it because it
 * may change that count. Incoming values pass through PathChanged, which handles the multi-unit
 * order of each mixer itself and leaves other paths to Rack_SessionData.
 */
#include "Rack_Session.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/client/Rack_Values.h"

#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"
#include "platform/text/NumberText.h"

namespace
{
// The channel plug-ins of the catalogue stay out of the rack's plug-in lists.
const char* const hiddenByDefault[] = { "Line Channel", "Mic Channel" };
// Names here are kept out of the catalogue altogether, while those in hiddenByDefault are only
// hidden and can be brought back with SetPlugInShown. The match is exact, including case.
const char* const excludedFromCatalogue[] = { "Vexa Line Channel", "Vexa Mic Channel" };

bool isExcludedFromCatalogue (const juce::String& name)
{
    for (const auto* excluded : excludedFromCatalogue)
        if (name == excluded)
            return true;

    return false;
}

constexpr int defaultStoredChannels = 64;
// Bounds the stored channel count and, less one, the channel index of a stored name. A stored
// count of 5000 loads as 4096, a negative one as 0.
constexpr int maxStoredChannels = 4096;

// Attribute names in the stored session data are matched without regard to case.
juce::String attributeIgnoringCase (const juce::XmlElement& element, const juce::String& name,
                                    const juce::String& fallback = {})
{
    // The first matching attribute wins. An attribute that is present but empty returns its empty
    // text, not the fallback.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return element.getAttributeValue (i);

    return fallback;
}
} // namespace

Rack_Session::Rack_Session (Rack_Client& client, Rack_Preferences* rackPreferences)
    : Rack_SessionData (client)
    , preferences (rackPreferences)
{
    // Starts the reconnect timer, so connection attempts begin without any call from outside.
    SetConnected (false);

    for (const auto* name : hiddenByDefault)
        hiddenPlugIns.insert (name);
}

Rack_Session::~Rack_Session()
{
    // Stopped before the members go, so that no timerCallback can reach a partly destroyed
    // session.
    stopTimer();
    multiUnitOrders.clear();
}

//==============================================================================
void Rack_Session::SetConnected (bool isConnected)
{
    // Only a real change is announced, but the timer is checked on every call; that is how the
    // constructor's call can start it even if the state was already disconnected.
    if (isConnected != connected)
    {
        connected = isConnected;
        CallListeners<Rack_Session_Listener> ([] (Rack_Session_Listener& listener) { listener.connectionChanged(); });
    }

    // Tests the member and not the argument: a listener may have called SetConnected again during
    // the announcement, and the timer has to follow the latest state.
    if (connected && isTimerRunning())
        stopTimer();
    else if (! connected && ! isTimerRunning())
        startTimer (reconnectIntervalMs);
}

void Rack_Session::timerCallback()
{
    GetClient().Reconnect();
}

bool Rack_Session::IsAnyDeviceOnline() const
{
    // Without a connection the answer is false, whatever the device states say.
    if (! connected)
        return false;

    for (int mixer = 0; mixer < GetMixerPaths().GetNumMixers(); ++mixer)
        if (IsDeviceOnline (mixer))
            return true;

    return false;
}

//==============================================================================
int Rack_Session::GetNumStereoPairs() const
{
    int pairs = 0;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        if (IsStereo (channel))
        {
            ++pairs;
            // Steps over the right-hand channel, so that a pair counts once even if both of its
            // channels report stereo.
            ++channel;
        }
    }

    return pairs;
}

int Rack_Session::GetNumStrips() const
{
    // A pair shares one strip: 64 channels with 3 pairs give 61 strips.
    return numChannels - GetNumStereoPairs();
}

int Rack_Session::GetNumStripsInBank() const
{
    // Preferences may be null, in which case a bank has 16 strips. With 61 strips and 16 per group
    // the result is 16; with only 10 strips it is 10.
    const int perGroup = preferences != nullptr ? preferences->GetChannelsPerGroup() : 16;
    return juce::jmin (GetNumStrips(), perGroup);
}

int Rack_Session::GetNumUsedInserts (int channel) const
{
    int used = 0;

    for (int slot = 0; slot < numInsertSlots; ++slot)
        if (HasEffect (channel, slot))
            ++used;

    return used;
}

// Builds the label from a one-based number, the pair's second number and the name. On a MADI mixer
// each block shifts the count by 16: channel 2 in block 1 is 3 + 16 = 19, and as a stereo channel
// named Kick it reads "19-20. Kick". Only the type of mixer 0 decides whether the shift applies.
juce::String Rack_Session::GetChannelLabel (int channel) const
{
    int number = channel + 1;

    if (GetMixerPaths().GetMixerTypeId (0) == Rack_MixerPaths::mixerTypeMADI)
        number += 16 * firstMADIChannelBlockIndex.Get();

    juce::String label (number);

    if (IsStereo (channel))
        label << "-" << (number + 1);

    if (const auto name = GetChannelName (channel); name.isNotEmpty())
        label << ". " << name;

    return label;
}

juce::String Rack_Session::GetChannelName (int channel) const
{
    const auto found = channelNames.find (channel);
    return found != channelNames.end() ? found->second : juce::String();
}

void Rack_Session::SetChannelName (int channel, const juce::String& name)
{
    // An empty name is stored like any other; the label leaves it out, and it is dropped when the
    // session is loaded again.
    channelNames[channel] = name;
    IndexChanged (kChannelName, channel);
}

//==============================================================================
void Rack_Session::SetPlugInShown (const juce::String& name, bool shown)
{
    if (shown)
        hiddenPlugIns.erase (name);
    else
        hiddenPlugIns.insert (name);
}

void Rack_Session::SetPlugInCatalogue (const juce::var& value)
{
    // Cleared before the value is checked, so a value that is no array leaves an empty catalogue,
    // not the old one.
    catalogue.clear();

    if (! value.isArray())
        return;

    for (const auto& element : *value.getArray())
    {
        if (element.getDynamicObject() == nullptr || ! element.hasProperty ("value"))
            continue;

        juce::String name, categories;

        if (! Rack_Values::Read (element["value"], name) || isExcludedFromCatalogue (name))
            continue;

        if (! element.hasProperty ("category") || ! Rack_Values::Read (element["category"], categories))
            continue;

        // A plug-in is entered once per category: categories "EQ,Dynamics" give two entries with
        // the same name. One with an empty category text gets none and so does not appear.
        for (const auto& category : juce::StringArray::fromTokens (categories, ",", ""))
            catalogue.emplace (category, name);
    }
}

void Rack_Session::GetPlugInCatalogue (std::multimap<juce::String, juce::String>& result) const
{
    result.clear();

    if (! catalogue.empty())
        result = catalogue;
}

//==============================================================================
void Rack_Session::SaveToProperties (juce::PropertiesFile& file) const
{
    juce::XmlElement data ("Session");

    for (const auto& name : hiddenPlugIns)
        if (name.isNotEmpty())
            data.createNewChildElement ("HiddenPlugIn")->setAttribute ("plugIn", name);

    for (const auto& [channel, name] : channelNames)
    {
        auto* entry = data.createNewChildElement ("ChannelName");
        entry->setAttribute ("channel", channel);
        entry->setAttribute ("name", name);
    }

    // The property set keeps the element as text, so the local element need not outlive the call.
    // The channel count has its own key and can be read without the XML.
    file.setValue ("Session Data", &data);
    file.setValue ("Num Channels", numChannels);
    file.saveIfNeeded();
}

void Rack_Session::LoadFromProperties (juce::PropertiesFile& file)
{
    if (const auto data = SettingsFile::xmlValue (file, "Session Data"))
    {
        // Stored data replaces the hidden set completely, including the defaults from the
        // constructor; otherwise a default plug-in the user chose to show would be hidden again at
        // each start. Without stored data both collections stay as they are.
        hiddenPlugIns.clear();
        channelNames.clear();

        for (const auto* entry : data->getChildIterator())
        {
            if (entry->hasTagName ("HiddenPlugIn"))
            {
                if (const auto name = attributeIgnoringCase (*entry, "plugIn"); name.isNotEmpty())
                    hiddenPlugIns.insert (Rack_Values::CutText (name));
            }
            else if (entry->hasTagName ("ChannelName"))
            {
                const auto text = attributeIgnoringCase (*entry, "channel");
                const auto channel = NumberText::parseIntegerWithin (text, 0, maxStoredChannels - 1);
                const auto name = attributeIgnoringCase (*entry, "name");

                // A bad channel number costs only its own entry: it is logged and the loop goes
                // on. For a channel listed twice, emplace keeps the first name.
                if (! channel)
                    ProgramLog::error ("ERROR: " + SettingsFile::pathOf (file) + ": a channel name is kept for \""
                                       + text + "\", which is no channel from 0 to "
                                       + juce::String (maxStoredChannels - 1) + "; it is not used");
                else if (name.isNotEmpty())
                    channelNames.emplace ((int) *channel, Rack_Values::CutText (name));
            }
        }
    }

    // A count that is missing, or no number (named by intValue), is the default one.
    numChannels = juce::jlimit (0, maxStoredChannels,
                                SettingsFile::intValue (file, "Num Channels").value_or (defaultStoredChannels));
    // Must follow the new numChannels, since subscriptions are made channel by channel up to that
    // count.
    MixerTreeChanged();
}

//==============================================================================
void Rack_Session::MixerTreeChanged()
{
    // Everything old goes before anything new is subscribed, because UnsubscribeAll further down
    // would also drop new subscriptions. Clearing the orders makes the next one reported the new
    // reference.
    multiUnitOrders.clear();
    ClearSubscriptions();
    UnsubscribeAll();

    bool skipNext = false;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        SubscribeChannel (channel);

        // SubscribeMeters returning true means the next channel needs no meter subscription of its
        // own. If channel 4 returns true, channel 5 is passed over and channel 6 is asked again.
        if (skipNext)
            skipNext = false;
        else
            skipNext = SubscribeMeters (channel);

        for (int slot = 0; slot < numInsertSlots; ++slot)
            SubscribeInsert (channel, slot);
    }

    SubscribeRoot();

    const auto& paths = GetMixerPaths();

    for (int mixer = 0; mixer < paths.GetNumMixers(); ++mixer)
    {
        const auto orderPath = paths.GetMixerValuePath (mixer, kPropMultiUnitOrder);
        // The path must be in the map before it is subscribed, because FindTaker and PathChanged
        // recognise an order path only by its entry. The -1 marks an order not yet heard.
        multiUnitOrders[orderPath] = -1;
        Rack_PathStore::NoteRouteChange();
        Rack_Path_Listener::Subscribe (orderPath);
        SubscribeDevice (mixer);
    }
}

std::function<void (const juce::var&)> Rack_Session::FindTaker (const juce::String& path)
{
    // Order paths get an empty function, as their values are dealt with in PathChanged below and
    // not by a taker of the base class.
    return multiUnitOrders.count (path) != 0 ? std::function<void (const juce::var&)>()
                                             : Rack_SessionData::FindTaker (path);
}

void Rack_Session::PathChanged (const juce::String& path, const juce::var& value)
{
    const auto found = multiUnitOrders.find (path);

    if (found == multiUnitOrders.end())
    {
        Rack_SessionData::PathChanged (path, value);
        return;
    }

    int order = 0;

    if (! Rack_Values::Read (value, order))
        return;

    // The first order heard becomes the reference, and a different one later resets the client.
    // With reports of 2, 2 and 3, the first is stored, the second does nothing and the third calls
    // Reset. The stored order stays 2 until MixerTreeChanged clears it.
    if (found->second == -1)
        found->second = order;
    else if (found->second != order)
        GetClient().Reset();
}
