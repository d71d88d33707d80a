#pragma once

#include "rack/client/Rack_MIDI_Listener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_MIDI;

/** The large "TAP" button of the tempo dialog: lit while the rack's tap state is active. The key "t" without
    modifiers taps the tempo while it has the keyboard focus; its clicks are tapped by the dialog. Message thread
    only. */
class Rack_TapButton : public juce::TextButton, public Rack_MIDI_Listener
{
public:
    /** A button for the MIDI input's tap counter (not owned; it must outlive the button). */
    explicit Rack_TapButton (Rack_MIDI& midi);
    ~Rack_TapButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void tapStateChanged() override { repaint(); }

private:
    Rack_MIDI& midi;

    JUCE_DECLARE_NON_COPYABLE (Rack_TapButton)
};
