/*
 * Turns channel messages from one MIDI device into tempo taps, snapshot recalls and bank selects.
 * A message is checked on the device's thread, posted to the message thread, offered to the
 * listeners and only then matched against the preferred channel and tap settings. MIDI taps and
 * TapNow meet in Tap, which keeps up to four times and passes the tempo to the session, while the
 * timer ends the count.
 */
#include "Rack_MIDI.h"

#include "rack/client/Rack_MIDI_Listener.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_SessionData.h"
#include "rack/client/Rack_Snapshots.h"

#include <cmath>

Rack_MIDI::Rack_MIDI (Rack_Preferences* rackPreferences, Rack_SessionData* sessionData)
    : preferences (rackPreferences)
    , session (sessionData)
{
    self = this;
}

Rack_MIDI::~Rack_MIDI()
{
    // The device closes first, so its thread can't call into an object that is being taken apart.
    Stop();
    stopTimer();
    Rack_Preferences_Listener::SetBroadcaster (nullptr);
    // Messages already posted but not yet handled find a null reference from here on and are
    // dropped.
    masterReference.clear();
}

void Rack_MIDI::SetSnapshots (Rack_Snapshots* snapshotList)
{
    snapshots = snapshotList;
}

//==============================================================================
void Rack_MIDI::Start()
{
    if (preferences != nullptr)
        preferences->AddListener (static_cast<Rack_Preferences_Listener*> (this));

    OpenMidiInput();
}

void Rack_MIDI::Stop()
{
    if (input == nullptr)
        return;

    input->stop();
    input.reset();
    inputName.clear();
}

void Rack_MIDI::OpenMidiInput()
{
    const auto name = preferences != nullptr ? preferences->GetMIDIInputName() : juce::String();

    // A failed open leaves no input, so calling again with the same name makes a new attempt.
    if (input != nullptr && inputName == name)
        return;

    Stop();

    if (name.isEmpty())
        return;

    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (device.name != name)
            continue;

        input = juce::MidiInput::openDevice (device.identifier, this);

        if (input != nullptr)
        {
            inputName = name;
            input->start();
        }

        // Only the first device with the name is tried, whether or not it opens.
        return;
    }
}

juce::String Rack_MIDI::GetOpenDeviceName() const
{
    return input != nullptr ? inputName : juce::String();
}

void Rack_MIDI::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kMIDIInputName)
        OpenMidiInput();
}

//==============================================================================
bool Rack_MIDI::IsWellFormed (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    const auto* data = message.getRawData();

    if (size < 1 || data == nullptr || data[0] < 0x80 || data[0] >= 0xf0)
        return false;

    // Program change and channel pressure carry one data byte, every other channel message two.
    const int kind = data[0] & 0xf0;
    // Sizes include the status byte: a program change is C0 05, a note-on 90 3C 64.
    const int expected = (kind == 0xc0 || kind == 0xd0) ? 2 : 3;

    if (size != expected)
        return false;

    for (int i = 1; i < size; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

void Rack_MIDI::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (! IsWellFormed (message))
        return;

    // The message is captured by value because the device's reference need not outlast this
    // callback.
    juce::MessageManager::callAsync (
        [weak = self, message]
        {
            if (auto* midi = weak.get())
                midi->HandleMessage (message);
        });
}

void Rack_MIDI::HandleMessage (const juce::MidiMessage& message)
{
    bool taken = false;

    CallListeners<Rack_MIDI_Listener> (
        [&] (Rack_MIDI_Listener& listener)
        {
            // Once a listener takes the message, the remaining ones are skipped. Listeners get
            // messages of every channel, as the channel is checked afterwards.
            if (! taken)
                taken = listener.handleMidiMessage (message);
        });

    if (taken || preferences == nullptr || message.getChannel() != preferences->GetMIDIInputChannel())
        return;

    const int tapSourcePreference = preferences->GetMIDITapTempoSource();
    const int tapNumber = preferences->GetMIDITapTempoValue();

    // JUCE's isNoteOn() is false for velocity 0, so a note-off sent in that form doesn't tap.
    if (message.isNoteOn() && tapSourcePreference == Rack_Preferences::kTapNote && message.getNoteNumber() == tapNumber)
    {
        Tap (kTapMIDI, message.getTimeStamp());
        return;
    }

    if (message.isController() && tapSourcePreference == Rack_Preferences::kTapController
        && message.getControllerNumber() == tapNumber)
    {
        Tap (kTapMIDI, message.getTimeStamp());
        // A controller that taps goes no further, so choosing 0 or 32 for it takes that number
        // away from bank selection.
        return;
    }

    if (snapshots == nullptr)
        return;

    if (message.isProgramChange())
        snapshots->RecallByProgram (message.getProgramChangeNumber());
    else if (message.isController() && message.getControllerNumber() == 0)
        snapshots->SetMIDIBankMSB (message.getControllerValue());
    else if (message.isController() && message.getControllerNumber() == 32)
        snapshots->SetMIDIBankLSB (message.getControllerValue());
}

//==============================================================================
void Rack_MIDI::TapNow (int source)
{
    Tap (source, juce::Time::currentTimeMillis() / 1000.0);
}

void Rack_MIDI::Tap (int source, double timeSeconds)
{
    lastTapTime = timeSeconds;

    // SetTapActive must stand first, since it has to restart the timeout on every tap. Restarting
    // on a new source also keeps MIDI timestamps from being measured against TapNow's wall-clock
    // times.
    if (SetTapActive (true) || source != tapSource)
    {
        tapSource = source;
        tapTimes[0] = timeSeconds;
        tapCount = 1;
        return;
    }

    if (tapCount < 4)
    {
        // The fourth tap falls through to the tempo below; the count then stays at 4 and later
        // taps slide the window.
        tapTimes[tapCount++] = timeSeconds;

        if (tapCount < 4)
            return;
    }
    else
    {
        tapTimes[0] = tapTimes[1];
        tapTimes[1] = tapTimes[2];
        tapTimes[2] = tapTimes[3];
        tapTimes[3] = timeSeconds;
    }

    // Taps at one and the same time, or out of order, give no tempo.
    const double span = tapTimes[3] - tapTimes[0];
    // Four taps span three intervals: taps at 0, 0.5, 1.0 and 1.5 s give 60 / (1.5 / 3) = 120.
    const double tempo = 60.0 / (span / 3.0);

    if (span > 0.0 && std::isfinite (tempo) && session != nullptr)
        session->SetTempo ((float) tempo);
}

bool Rack_MIDI::SetTapActive (bool active)
{
    const bool previous = tapActive;
    tapActive = active;

    // The timer restarts even when the state stays the same, which gives each tap a fresh 2000 ms.
    if (active)
        startTimer (tapTimeoutMs);
    else
        stopTimer();

    if (previous == active)
        return false;

    CallListeners<Rack_MIDI_Listener> ([] (Rack_MIDI_Listener& listener) { listener.tapStateChanged(); });
    return true;
}

void Rack_MIDI::timerCallback()
{
    // The old tap times can stay, because the next tap switches the state on again and so starts
    // at a count of 1.
    SetTapActive (false);
}
