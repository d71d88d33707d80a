/*
 * Ties a button to the MIDI input's tap counter: it listens for the tap state from construction to
 * destruction, and each paint asks the counter itself, so no copy of the state is kept.
 */
#include "Rack_TapButton.h"

#include "rack/client/Rack_MIDI.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_TapButton::Rack_TapButton (Rack_MIDI& midiInput)
    : juce::TextButton ("TAP", {})
    , midi (midiInput)
{
    midi.AddListener (static_cast<Rack_MIDI_Listener*> (this));
}

Rack_TapButton::~Rack_TapButton()
{
    Rack_MIDI_Listener::SetBroadcaster (nullptr);
}

void Rack_TapButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The lit colour goes over the button's artwork, which is opaque, and under its text.
    auto& lookAndFeel = getLookAndFeel();
    lookAndFeel.drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    if (midi.IsTapActive())
        g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::lit));

    lookAndFeel.drawButtonText (g, *this, highlighted, down);
}

bool Rack_TapButton::keyPressed (const juce::KeyPress& key)
{
    // A capital "T" is refused as well. Returning false lets JUCE offer the key to the parent
    // components.
    if (key.getModifiers().isAnyModifierKeyDown() || key.getTextCharacter() != 't')
        return false;

    midi.TapNow (Rack_MIDI::kTapKey);
    return true;
}
