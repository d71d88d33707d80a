#pragma once

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_Preferences_Listener.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

class Rack_Preferences;
class Rack_SessionData;
class Rack_Snapshots;

/** The rack's MIDI input and tempo tap counter.

    It opens the MIDI input device the preference "MIDI Input Name" names and follows that preference. On the
    configured MIDI channel, a note-on or controller with the configured number taps the tempo, a program change
    recalls a snapshot and controllers 0 and 32 select the bank for that recall. Taps also come from the
    on-screen TAP buttons. From the fourth tap of a session on, every tap sets the mixer's tempo from the last
    four tap times; a session ends 2000 ms after its last tap.

    The device's thread only checks each message and hands it to the message thread, where listeners
    (Rack_MIDI_Listener) see it first and everything else happens; a malformed message (no status byte, wrong
    length, a data byte above 127, anything but a channel message) is dropped there and then.
*/
class Rack_MIDI : public juce::MidiInputCallback,
                  public Rack_Preferences_Listener,
                  public Rack_Broadcaster,
                  private juce::Timer
{
public:
    /** Where a tap comes from; a change of source starts a new count. */
    enum TapSource
    {
        kTapMIDI = 1,
        kTapClick = 2,
        kTapKey = 3
    };

    static constexpr int tapTimeoutMs = 2000; ///< how long a tap session lasts after its last tap

    /** An input for the preferences and the session values that receive the tempo (not owned; they may still be
        under construction). No device is opened yet. */
    Rack_MIDI (Rack_Preferences* preferences, Rack_SessionData* session);
    /** Closes the device (so its thread calls nothing more) and detaches the listeners. */
    ~Rack_MIDI() override;

    /** Sets the snapshot list that program changes and bank selects go to (not owned; null: nowhere). */
    void SetSnapshots (Rack_Snapshots* snapshots);

    /** Follows the preferences and opens the named device. */
    void Start();
    /** Closes the device, if one is open. */
    void Stop();
    /** Opens the device named by "MIDI Input Name", unless it is open already; no device of that name leaves
        none open. */
    void OpenMidiInput();

    /** Records one tap at a time in seconds. */
    void Tap (int source, double timeSeconds);
    /** Records a tap at the current wall-clock time. */
    void TapNow (int source);
    bool IsTapActive() const noexcept { return tapActive; }
    /** Switches the tap state; true when it changed (the listeners heard of it). */
    bool SetTapActive (bool active);

    /** Whether a message is a complete channel message with a status byte and data bytes below 128. */
    static bool IsWellFormed (const juce::MidiMessage& message);

    /** The device's callback: any thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void preferenceChanged (int key) override;

private:
    void HandleMessage (const juce::MidiMessage& message);
    void timerCallback() override;

    Rack_Preferences* preferences;
    Rack_SessionData* session;
    Rack_Snapshots* snapshots = nullptr;
    std::unique_ptr<juce::MidiInput> input;
    juce::String inputName;

    int tapSource = 0;
    bool tapActive = false;
    int tapCount = 0;
    double lastTapTime = 0.0;
    double tapTimes[4] = {};

    // Made once on the message thread, so the device's thread only ever copies it.
    juce::WeakReference<Rack_MIDI> self;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Rack_MIDI)
    JUCE_DECLARE_NON_COPYABLE (Rack_MIDI)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The name of the open device; empty when none is open. */
    juce::String GetOpenDeviceName() const;
};
