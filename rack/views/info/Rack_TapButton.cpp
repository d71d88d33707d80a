#include "Rack_TapButton.h"

#include "rack/client/Rack_MIDI.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_TapButton::Rack_TapButton (Rack_MIDI& midiInput)
    : juce::TextButton ("TAP", {})
    , midi (midiInput)
{
    JUCE_ASSERT_MESSAGE_THREAD

    midi.AddListener (static_cast<Rack_MIDI_Listener*> (this));
}

Rack_TapButton::~Rack_TapButton()
{
    Rack_MIDI_Listener::SetBroadcaster (nullptr);
}

void Rack_TapButton::paint (juce::Graphics& g)
{
    if (midi.IsTapActive())
        g.fillAll (Rack_LookAndFeel::GetColour (8));

    juce::TextButton::paint (g);
}

bool Rack_TapButton::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown() || key.getTextCharacter() != 't')
        return false;

    midi.TapNow (Rack_MIDI::kTapKey);
    return true;
}
