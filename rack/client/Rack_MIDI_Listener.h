#pragma once

#include "rack/client/Rack_Listener.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Hears the rack's MIDI input (Rack_MIDI): each well-formed incoming message before the input acts on it, and
    each start and end of a tempo tap session. Both run on the message thread. */
class Rack_MIDI_Listener : public Rack_Listener
{
public:
    /** An incoming message; answer true to take it, so that neither later listeners nor the input act on it. */
    virtual bool handleMidiMessage (const juce::MidiMessage& message)
    {
        (void) message;
        return false;
    }

    /** The tap state switched on or off (Rack_MIDI::IsTapActive). */
    virtual void tapStateChanged() {}
};
